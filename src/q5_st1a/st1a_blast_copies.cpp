// q5_st1a's blasts: the class routine over the state table, the states and
// the overlay data they read.
#include "src/q5_st1a/st1a_blast.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kBlastStates{0x8013310C};
constexpr st1a_blast_tables kBlast{0x801330E4, 0x801330F0, 0x801330F4,
                                   0x801330F8, 0x80133100, 0x80133108};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_blast_copies,
    PORT_LIB_FN(0x8012192C, Obj_state_dispatch, kBlastStates),
    PORT_LIB_FN(0x80121968, St1a_blast_init, kBlast),
    PORT_LIB_FN(0x80121C14, St1a_blast_move, kBlast),
    PORT_FN(0x80121ED4, St1a_blast_fade),
    PORT_FN(0x80122000, St1a_blast_hit_volume),
    PORT_FN(0x80122064, St1a_blast_spark_spawn),
    PORT_FN(0x801220D0, St1a_blast_skim))

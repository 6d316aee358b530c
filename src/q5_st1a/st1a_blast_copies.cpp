// q5_st1a's blasts: the class routine over the state table, the states and
// the overlay data they read.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kBlastStates{0x8013310C};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_blast_copies,
    PORT_LIB_FN(0x8012192C, Obj_state_dispatch, kBlastStates))

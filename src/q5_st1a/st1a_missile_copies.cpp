// q5_st1a's missile class: the class routine over its state table, the
// set-up by subtype, the charge and the matrix.
#include "src/q5_st1a/st1a_blast.h"
#include "src/q5_st1a/st1a_missile.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kMissileStates{0x80133134};
constexpr st1a_missile_tables kMissile{0x8013311C, 0x80133128, 0x8013312C, 0x80133130,
                                       0x80133160};

constexpr auto St1a_spark_spawn = St1a_blast_spark_spawn;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_missile_copies,
    PORT_LIB_FN(0x8012222C, Obj_state_dispatch, kMissileStates),
    PORT_LIB_FN(0x80122268, St1a_missile_init, kMissile),
    PORT_LIB_FN(0x80122448, St1a_missile_charge, kMissile),
    PORT_LIB_FN(0x801226E4, St1a_missile_fly, kMissile),
    PORT_LIB_FN(0x80122A24, St1a_missile_burst, kMissile),
    PORT_FN(0x80122BC8, St1a_missile_hit_volume),
    PORT_FN(0x80122C5C, St1a_spark_spawn),
    PORT_FN(0x80122CC8, St1a_missile_matrix),
    PORT_FN(0x80122D44, St1a_flash_fade),
    PORT_FN(0x80122DA4, St1a_puff_grow),
    PORT_FN(0x80122DEC, St1a_fog_fade),
    PORT_FN(0x80122FA0, St1a_fog_fade))

// q5_st1a's missile class: the class routine over its state table, the
// set-up by subtype, the charge and the matrix.
#include "src/stage_common/st1a_missile.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kMissileStates{0x80133134};
constexpr st1a_missile_tables kMissile{0x8013311C, 0x80133128, 0x8013312C};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_missile_copies,
    PORT_LIB_FN(0x8012222C, Obj_state_dispatch, kMissileStates),
    PORT_LIB_FN(0x80122268, St1a_missile_init, kMissile),
    PORT_LIB_FN(0x80122448, St1a_missile_charge, kMissile),
    PORT_FN(0x80122CC8, St1a_missile_matrix))

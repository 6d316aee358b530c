// q5_st1a's missile class: the class routine over its state table, the
// set-up by subtype, the charge and the matrix.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kMissileStates{0x80133134};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_missile_copies,
    PORT_LIB_FN(0x8012222C, Obj_state_dispatch, kMissileStates))

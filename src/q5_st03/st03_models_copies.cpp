// q5_st03's scenery models: the hit predicates and the releases,
// dispatchers and empty routines among them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_hit_check.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The field model objects' states; the model parts' states.
constexpr state_table kModelStates{0x80117460};
constexpr state_table kPartStates{0x8011748C};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_models_copies,
    PORT_FN(0x80110128, Obj_work268_release),
    PORT_FN(0x8011027C, Obj_nop),
    PORT_FN(0x80112220, Obj_work268_release),
    PORT_FN(0x80112300, Obj_hit_check),
    PORT_FN(0x80112324, Obj_hit_check_not),
    PORT_FN(0x80112AF8, Obj_work268_release),
    PORT_LIB_FN(0x80112C94, Obj_state_dispatch, kModelStates),
    PORT_FN(0x801132AC, Obj_nop),
    PORT_FN(0x801132B4, Obj_nop),
    PORT_LIB_FN(0x801132BC, Obj_state_dispatch, kPartStates),
    PORT_FN(0x801133AC, Obj_nop))

// q5_st03's scenery models: the hover family, the talk prop, the model
// parts, the hit predicates and the releases, dispatchers and empty
// routines among them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_hit_check.h"
#include "src/q5_st03/st03_models.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using namespace stage_common::st03;

// The field model objects' states; the model parts' states.
constexpr state_table kModelStates{0x80117460};
constexpr state_table kPartStates{0x8011748C};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_models_copies,
    PORT_FN(0x8010FE24, St03_hover_main),
    PORT_FN(0x8010FF4C, St03_hover_init),
    PORT_FN(0x8011006C, St03_hover_step),
    PORT_FN(0x80110128, Obj_work268_release),
    PORT_FN(0x80110148, St03_hover_bob),
    PORT_FN(0x8011027C, Obj_nop),
    PORT_FN(0x80110284, St03_hover_travel),
    PORT_FN(0x801103F0, St03_hover_rise),
    PORT_FN(0x80111F98, St03_talk_prop_main),
    PORT_FN(0x80112098, St03_talk_prop_init),
    PORT_FN(0x80112220, Obj_work268_release),
    PORT_FN(0x80112240, St03_talk_prop_talk),
    PORT_FN(0x80112300, Obj_hit_check),
    PORT_FN(0x80112324, Obj_hit_check_not),
    PORT_FN(0x80112AF8, Obj_work268_release),
    PORT_LIB_FN(0x80112C94, Obj_state_dispatch, kModelStates),
    PORT_FN(0x801132AC, Obj_nop),
    PORT_FN(0x801132B4, Obj_nop),
    PORT_LIB_FN(0x801132BC, Obj_state_dispatch, kPartStates),
    PORT_FN(0x801132F8, St03_model_part_init),
    PORT_FN(0x801133AC, Obj_nop))

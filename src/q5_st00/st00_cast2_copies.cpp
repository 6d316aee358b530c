// q5_st00's second event cast actor: the common rows of its state tables
// (animation starts, step dispatchers and empty steps).
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr state_table kSteps1{0x8011C6F4};
constexpr anim_number kAnim21{21}, kAnim22{22}, kAnim23{23}, kAnim28{28};
constexpr state_table kSteps3{0x8011C70C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast2_copies,
    PORT_FN(0x8010DE60, Obj_nop),
    PORT_LIB_FN(0x8010DE68, Obj_substate_dispatch, kSteps1),
    PORT_FN(0x8010DF54, Obj_nop),
    PORT_LIB_FN(0x8010DFB0, Obj_anim_start_once, kAnim21),
    PORT_LIB_FN(0x8010E004, Obj_anim_start_once, kAnim22),
    PORT_LIB_FN(0x8010E058, Obj_anim_start_once, kAnim23),
    PORT_LIB_FN(0x8010E20C, Obj_substate_dispatch, kSteps3),
    PORT_LIB_FN(0x8010E248, Obj_anim_start_once, kAnim28))

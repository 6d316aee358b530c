// q5_st13's copies of the stage library's ruin lift.
#include "src/stage_common/ruin_lift.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// Modes: set-up, running, release.
constexpr state_table kLiftModes{0x80117740};
// Behaviours, the ground probe and the two examine records.
constexpr ruin_lift_copy kLift{0x8011774C, 0x801176FC, 0x80117708, 0x80117714};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(ruin_lift_copies,
    PORT_LIB_FN(0x80105A20, Obj_state_dispatch, kLiftModes),
    PORT_LIB_FN(0x80105A5C, Ruin_lift_init, kLift),
    PORT_LIB_FN(0x80105E98, Ruin_lift_main, kLift),
    PORT_FN(0x80105EF4, Obj_work80_release),
    PORT_FN(0x80105F14, Ruin_lift_idle),
    PORT_FN(0x80106248, Ruin_lift_travel),
    PORT_FN(0x80106408, Ruin_lift_ride),
    PORT_FN(0x801066AC, Ruin_lift_exit_request),
    PORT_FN(0x80106834, Ruin_lift_exit_wait),
    PORT_FN(0x8010688C, Ruin_lift_text_wait))

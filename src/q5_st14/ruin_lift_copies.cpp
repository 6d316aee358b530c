// q5_st14's copies of the stage library's ruin lift.
#include "src/stage_common/ruin_lift.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// Modes: set-up, running, release.
constexpr state_table kLiftModes{0x80115500};
// Behaviours, the ground probe and the two examine records.
constexpr ruin_lift_copy kLift{0x8011550C, 0x801154BC, 0x801154C8, 0x801154D4};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_lift_copies,
    PORT_LIB_FN(0x80101EF0, Obj_state_dispatch, kLiftModes),
    PORT_LIB_FN(0x80101F2C, Ruin_lift_init, kLift),
    PORT_LIB_FN(0x80102368, Ruin_lift_main, kLift),
    PORT_FN(0x801023C4, Obj_work80_release),
    PORT_FN(0x801023E4, Ruin_lift_idle),
    PORT_FN(0x80102718, Ruin_lift_travel),
    PORT_FN(0x801028D8, Ruin_lift_ride),
    PORT_FN(0x80102B7C, Ruin_lift_exit_request),
    PORT_FN(0x80102D04, Ruin_lift_exit_wait),
    PORT_FN(0x80102D5C, Ruin_lift_text_wait))

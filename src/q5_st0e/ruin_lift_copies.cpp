// q5_st0e's copies of the stage library's ruin lift.
#include "src/stage_common/ruin_lift.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// Modes: set-up, running, release.
constexpr state_table kLiftModes{0x80110624};
// Behaviours, the ground probe and the two examine records.
constexpr ruin_lift_copy kLift{0x80110630, 0x801105E0, 0x801105EC, 0x801105F8};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(ruin_lift_copies,
    PORT_LIB_FN(0x80109DB0, Obj_state_dispatch, kLiftModes),
    PORT_LIB_FN(0x80109DEC, Ruin_lift_init, kLift),
    PORT_LIB_FN(0x8010A228, Ruin_lift_main, kLift),
    PORT_FN(0x8010A284, Obj_work80_release),
    PORT_FN(0x8010A2A4, Ruin_lift_idle),
    PORT_FN(0x8010A5D8, Ruin_lift_travel),
    PORT_FN(0x8010A798, Ruin_lift_ride),
    PORT_FN(0x8010AA3C, Ruin_lift_exit_request),
    PORT_FN(0x8010ABC4, Ruin_lift_exit_wait),
    PORT_FN(0x8010AC1C, Ruin_lift_text_wait))

// q5_st10's copies of the stage library's state dispatchers and common
// object routines: the posed event's and the talker's dispatchers, the scene
// player's routines with the position sync, the talker's release, and the
// event camera's step under the stage's name.
#include "src/q5_st10/st10_events.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/event_camera_step.h"
#include "src/stage_common/field/obj_groups.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The talker's states by +8.
constexpr state_table kTalkerStates{0x8011465C};
// The stage's name for the talker's release.
constexpr auto Obj_release_self = Obj_work960_release;

// The posed event's one state by +4; the scene player's routines by +12.
constexpr state_table kPoseStates{0x80110138};
using q5_st10::kPlayerRoutines;
// The stage's name for the camera-and-timers script routine.
constexpr auto Event_camera_timer_step = Event_camera_step;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100BD4, Obj_state4_dispatch, kPoseStates),
    PORT_FN(0x80100E38, Event_camera_timer_step),
    PORT_LIB_FN(0x80101068, Obj_state_pos_sync, kPlayerRoutines),
    PORT_LIB_FN(0x80104D48, Obj_state_dispatch, kTalkerStates),
    PORT_FN(0x80105068, Obj_release_self))

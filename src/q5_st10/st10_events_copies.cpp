// q5_st10's posed message event and its two-object scene: the dispatcher,
// the event and script routines, the player's part and the director.
#include "src/stage_common/event_camera_step.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/q5_st10/st10_events.h"
#include "src/stage_common/state_dispatch.h"

using namespace stage_common;
using namespace stage_common::st10;

namespace q5_st10 {
namespace {

// The posed event's one state by +4; the scene player's routines by +12.
constexpr state_table kPoseStates{0x80110138};
constexpr action_table kPlayerRoutines{0x801101E0};
// The stage's name for the camera-and-timers script routine.
constexpr auto Event_camera_timer_step = Event_camera_step;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(st10_events_copies,
    PORT_LIB_FN(0x80100BD4, Obj_state4_dispatch, kPoseStates),
    PORT_FN(0x80100C10, St10_pose_event),
    PORT_FN(0x80100E38, Event_camera_timer_step),
    PORT_FN(0x80100E60, St10_step_none),
    PORT_FN(0x80100E68, St10_scene_player),
    PORT_LIB_FN(0x80101068, Obj_state_pos_sync, kPlayerRoutines),
    PORT_FN(0x801010C8, St10_scene_setup),
    PORT_FN(0x801011B8, St10_scene_director))

// q5_st05's gesture actor: its class routine over the actor's states, the
// set-up and frame, and its six behaviours (two of them the talkers').
#include "src/stage_common/field/actor_pieces.h"
#include "src/q5_st05/st05_gesture.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_state_dispatch;
using stage_common::Obj_substate_enter;
using stage_common::Obj_wait_step_state;
using stage_common::state_table;

// The actor's states: set-up, frame, release.
constexpr state_table kGestureStates{0x80131320};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gesture_copies,
    PORT_LIB_FN(0x8010FE10, Obj_state_dispatch, kGestureStates),
    PORT_FN(0x8010FE4C, St05_gesture_actor_init),
    PORT_FN(0x8010FF58, St05_gesture_actor_main),
    PORT_FN(0x801100DC, Obj_substate_enter),
    PORT_FN(0x801100FC, St05_gesture_anim19),
    PORT_FN(0x80110154, St05_gesture_anim17_flag),
    PORT_FN(0x801101C0, St05_gesture_anim18),
    PORT_FN(0x80110214, St05_gesture_face_player),
    PORT_FN(0x80110344, Obj_wait_step_state))

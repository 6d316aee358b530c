// q5_st05's copies of the talking actors' shared pieces: the gesture
// actor's sub-state entry and timed wait, and the street figures' idle and
// gesturing behaviours.
#include "src/stage_common/field/actor_pieces.h"

namespace q5_st05 {
namespace {

using stage_common::Obj_substate_enter;
using stage_common::Obj_wait_step_state;

constexpr auto Idle_behaviour = stage_common::Actor_behaviour_idle;
constexpr auto Idle_talk_behaviour = stage_common::Actor_behaviour_gesture;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(actor_pieces_copies,
    PORT_FN(0x801100DC, Obj_substate_enter),
    PORT_FN(0x80110344, Obj_wait_step_state),
    PORT_FN(0x80116CF0, Idle_behaviour),
    PORT_FN(0x80116D10, Idle_talk_behaviour),
    PORT_FN(0x801175E8, Idle_behaviour))

// Pieces the talking actors of the field stages share: a standing
// behaviour, a behaviour that gestures on the text's cue, and a frame
// routine whose modes start their own animations.
#pragma once

#include "src/stage_common/state_dispatch.h"

namespace stage_common {

uint32_t Actor_behaviour_idle(module_instance* m, uint32_t work);
uint32_t Actor_behaviour_gesture(module_instance* m, uint32_t work);
// The same steps under the names the cast figures' tables give them.
constexpr auto Obj_substate_enter = Actor_behaviour_idle;
constexpr auto Obj_wait_step_state = Actor_behaviour_gesture;
uint32_t Actor_mode_main(module_instance* m, const state_table& c, uint32_t work);

}  // namespace stage_common

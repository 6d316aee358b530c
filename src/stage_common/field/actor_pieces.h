// Pieces the talking actors of the field stages share: a standing
// behaviour, a behaviour that gestures on the text's cue, and a frame
// routine whose modes start their own animations.
#pragma once

#include "src/stage_common/state_dispatch.h"

namespace stage_common {

uint32_t Actor_behaviour_idle(module_instance* m, uint32_t work);
uint32_t Actor_behaviour_gesture(module_instance* m, uint32_t work);
uint32_t Actor_mode_main(module_instance* m, const state_table& c, uint32_t work);

}  // namespace stage_common

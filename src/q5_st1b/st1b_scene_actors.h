// Stage 1B's own scene actor steps: the main step of the kind that cycles
// its model's part 1 through a 32-step row of display variants, the loop of
// animation 8, the step back of animations 24 and 25, and the talking
// casts' walk and scripted descent.
#pragma once

#include "src/q5_st1b/prelude.h"

namespace q5_st1b {

// The behaviour (+9) from the stage's table, the position and the
// animation unless frozen (+13), then part 1's variant: the next step of
// row +14 while the cycle (+12) is on, the row's fixed variant when off.
uint32_t Scene_actor_main_cycle(module_instance* m, uint32_t work);
// Starts animation 8 and starts it again on the frame after a marker 18.
uint32_t St1b_cast_anim8_loop(module_instance* m, uint32_t work);
// Animation 24, backing 64 units a frame once its marker passes 48, then
// from marker 69 animation 25 and backing on.
uint32_t St1b_cast_step_back(module_instance* m, uint32_t work);
// Animation 2 once, and forward at speed 61 every frame.
uint32_t St1b_cast_walk(module_instance* m, uint32_t work);
// Animation 7, held until the scene moves it on, an 80-frame slide down,
// animation 8 and a quarter turn, then from marker 17 a 22-frame step
// along z.
uint32_t St1b_cast_descend(module_instance* m, uint32_t work);

}  // namespace q5_st1b

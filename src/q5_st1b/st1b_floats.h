// Stage 1B's small pieces behind its townspeople: the floating object that
// bobs about the height it was placed at, the scene actor behaviours that
// hover and rise away, and the event work that fades out to stage 0x16.
#pragma once

#include "src/q5_st1b/prelude.h"

namespace q5_st1b {

// Previous positions, the state routine with the base height's address,
// the animation, the draw entry.
uint32_t St1b_float_main(module_instance* m, uint32_t work);
uint32_t St1b_float_init(module_instance* m, uint32_t work, uint32_t base);
// 20 units above and below the base height, 64 frames a period.
uint32_t St1b_float_bob(module_instance* m, uint32_t work, uint32_t base);
// Hovering at y -1000, 20 units up and down.
uint32_t St1b_hover_bob(module_instance* m, uint32_t work);
// Placed at y -1000, up a unit a frame, then away ever faster.
uint32_t St1b_rise_step(module_instance* m, uint32_t work);
// When its flag is set: the player in a talk, fades out, then the stage
// change to stage 0x16 (room 2 for subtype 0, else room 0) and its release.
uint32_t St1b_exit_to_16(module_instance* m, uint32_t work);

}  // namespace q5_st1b

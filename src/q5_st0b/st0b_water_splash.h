// The lake's water splash: a small model in a 72-byte work of the stage's
// class 16, scaled and spun about the vertical axis, that widens and rises
// (splashes and rings), stands as a wobbling column held or faded by its
// spawner, or spouts along a fixed 32-frame height profile.
#pragma once

#include "src/q5_st0b/prelude.h"

namespace q5_st0b {

uint32_t Water_splash_init(module_instance* m, uint32_t work);
uint32_t Water_splash_ring_step(module_instance* m, uint32_t work);
uint32_t Water_splash_column_step(module_instance* m, uint32_t work);
uint32_t Water_splash_hold_step(module_instance* m, uint32_t work);
uint32_t Water_splash_fade_step(module_instance* m, uint32_t work);

}  // namespace q5_st0b

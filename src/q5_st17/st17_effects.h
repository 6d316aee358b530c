// Stage 17's scripted effects: a burst of 32 sprites and a model flying,
// turning and scaling along a straight path, each replaying a script of
// the overlay's data frame by frame on its work.
#pragma once

#include "src/q5_st17/prelude.h"
#include "src/stage_common/particles.h"

namespace q5_st17 {

// The stage's smoke: its particles' three states (start, step, release).
inline constexpr particle_tables kSt17Particles{{0x8011B0AC}};

uint32_t St17_sprite_burst_run(module_instance* m, uint32_t work);
uint32_t St17_path_model_run(module_instance* m, uint32_t work);

}  // namespace q5_st17

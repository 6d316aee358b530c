// Stage 10's emitting model object: a standing model with a hit volume
// that lets a small effect out above it every ninth frame.
#pragma once

#include "src/q5_st10/prelude.h"

namespace q5_st10 {

// State 0: angles, position copy, drawn, matrix scaled to one eighth,
// colour, model; state 1.
uint32_t St10_emitter_init(module_instance* m, uint32_t work);
// State 1: the effect, the matrix, the draw list and the hit volume 80
// units above the base.
uint32_t St10_emitter_main(module_instance* m, uint32_t work);
// Counts down; at 0 lets out a class-11 effect (subtype 3) and waits 8
// frames; with the 72-byte pool full it tries again next frame.
uint32_t St10_emitter_puff(module_instance* m, uint32_t work);

}  // namespace q5_st10

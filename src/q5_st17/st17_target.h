// Stage 17's smoking hit target: a model with a three-row smoke emitter
// beside it and three hit points below it; hits on the points take the
// stage's shared energy down (swinging the camera) until it runs out,
// after which hits only sound.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17::st17 {

uint32_t St17_target_main(module_instance* m, uint32_t work);
uint32_t St17_target_init(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_target_hit_run(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_target_hit_check(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St17_target_hit_register(module_instance* m, uint32_t work, uint32_t ext);

}  // namespace q5_st17::st17

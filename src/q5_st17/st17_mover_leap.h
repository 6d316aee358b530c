// Stage 17's circling flyer, its swoop and its end: the seven steps of the
// leap out to a new home with a hover that throws sparks, the dying with
// its explosions and music fade, and the exploding wreck.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

uint32_t St17_mover_hover_step0(module_instance* m, uint32_t work);
uint32_t St17_mover_hover_step1(module_instance* m, uint32_t work);
uint32_t St17_mover_hover_step2(module_instance* m, uint32_t work);
uint32_t St17_mover_hover_step3(module_instance* m, uint32_t work);
uint32_t St17_mover_hover_step4(module_instance* m, uint32_t work);
uint32_t St17_mover_hover_step5(module_instance* m, uint32_t work);
uint32_t St17_mover_hover_step6(module_instance* m, uint32_t work);
uint32_t St17_mover_spark_pair(module_instance* m, uint32_t work);
uint32_t St17_mover_spark(module_instance* m, uint32_t work, uint32_t pattern);
uint32_t St17_mover_dying(module_instance* m, uint32_t work);
uint32_t St17_mover_explode(module_instance* m, uint32_t work);
uint32_t St17_mover_wreck(module_instance* m, uint32_t work);

}  // namespace q5_st17

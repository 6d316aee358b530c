// Stage 04's model objects: the prop on the ground the player can knock
// away (it tumbles, bounces and comes to rest) and the model parts that
// give four polygons one of four sets of texture words.
#pragma once

#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_kick_prop_main(module_instance* m, uint32_t work);
uint32_t St04_kick_prop_init(module_instance* m, uint32_t work);
uint32_t St04_kick_prop_step(module_instance* m, uint32_t work);
uint32_t St04_kick_prop_bounce(module_instance* m, uint32_t work);
uint32_t St04_kick_prop_move(module_instance* m, uint32_t work);
uint32_t St04_model_part_init(module_instance* m, uint32_t work);

}  // namespace q5_st04

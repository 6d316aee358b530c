// Stage 17's minor model actors: the swaying actor that follows an angle
// table and then swaps its model during one animation, the timed event
// actor, the actor that owns six effects and starts on the event timer,
// and the actor that slides back to the point of its index.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17::st17 {

uint32_t St17_sway_actor_main(module_instance* m, uint32_t work);
uint32_t St17_cut_actor_init(module_instance* m, uint32_t work);
uint32_t St17_cut_actor_step(module_instance* m, uint32_t work);
uint32_t St17_fx6_owner_main(module_instance* m, uint32_t work);
uint32_t St17_fx6_owner_start(module_instance* m, uint32_t work);
uint32_t St17_slide_back_main(module_instance* m, uint32_t work);

}  // namespace q5_st17::st17

// Stage 04's townsfolk: walkers of a four-spot circuit, standers and
// loiterers with idle acts and short wanders, who all turn to the player
// and speak one line when addressed.
#pragma once

#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_townsfolk_main(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_init(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_walker_state(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_loiter_state(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_idle_state(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_wait(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_walk(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_act(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_wander(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_talk(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_turn_back(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_pick(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_damage(module_instance* m, uint32_t work);
uint32_t St04_townsfolk_talk_check(module_instance* m, uint32_t work);

}  // namespace q5_st04

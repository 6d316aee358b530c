// Stage 17's boss shots: 268-byte works of class 7 with a sub-record at
// +208; straight, diving and homing flights, a hit volume every frame and
// a small burst at the end.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

uint32_t St17_boss_shot_main(module_instance* m, uint32_t work);
uint32_t St17_boss_shot_init(module_instance* m, uint32_t work, uint32_t sub);
uint32_t St17_boss_shot_run(module_instance* m, uint32_t work, uint32_t sub);
uint32_t St17_boss_shot_hit(module_instance* m, uint32_t work, uint32_t sub);
uint32_t St17_boss_shot_burst(module_instance* m, uint32_t work, uint32_t sub);
uint32_t St17_boss_shot_straight(module_instance* m, uint32_t work, uint32_t sub);
uint32_t St17_boss_shot_dive(module_instance* m, uint32_t work, uint32_t sub);
uint32_t St17_boss_shot_homing(module_instance* m, uint32_t work, uint32_t sub);

}  // namespace q5_st17

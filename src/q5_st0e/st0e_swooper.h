// Stage 0E's swooping creature: a flyer in a 960-byte work that the nest
// releases; it climbs, hovers turning on the spot, swoops, and homes in on
// the player when its attack test reaches them, in the band of heights from
// y = -812 to y = -512; hits wear it down and at 0 it falls and bursts.
//
// Its tables (stage data): states by +8 (0 init, 1 act, 2 free), behaviours
// by +9 (0 rise, 1 hover, 2 swoop, 3 attack, 4 death); steps of the swoop
// and the attack by +10 (0 dive, 1 glide).
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

// The living creatures the stage's nests count (stage data).
constexpr uint32_t kRuinNestLiveCount = 0x80110504;

uint32_t Ruin_swooper_init(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_act(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_damage(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_contact(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_hit_volume(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_attack_start(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_rise(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_hover(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_swoop(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_dive_step(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_swoop_end(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_attack(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_attack_end(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_death(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_rise_start(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_hover_start(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_swoop_start(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_ceiling(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_floor(module_instance* m, uint32_t work);
uint32_t Ruin_swooper_free(module_instance* m, uint32_t work);

}  // namespace q5_st0e

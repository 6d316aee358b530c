// Stage 05's timed charge: a placed 80-byte object that counts down the
// time of its placement and then goes off in front of the event camera
// (an effect, sound 164, damage to a map cell, a message), unless the
// player picks it up first. Variants 1 and 2 each raise a flag; with both
// raised the stage's brightness and flags move on.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_timed_charge_init(module_instance* m, uint32_t work);
uint32_t St05_timed_charge_wait(module_instance* m, uint32_t work);
uint32_t St05_timed_charge_event(module_instance* m, uint32_t work);
// 1 when both variants' flags are set and the stage has moved on, else 0.
uint32_t St05_charge_pair_check(module_instance* m);

}  // namespace q5_st05

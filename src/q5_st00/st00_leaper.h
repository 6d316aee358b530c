// Stage 00's own behaviours of the ruin leaper: the pulsing wander, the
// chase while its sensor reports the player, the wary back-off and glances,
// and the leap attack with its crouch, jump, flight and landing. The
// family's frame, set-up, act, damage, chooser, idle and airborne
// behaviours are ruin_leaper.h's.
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/ruin_leaper.h"

namespace q5_st00 {

uint32_t Ruin_leaper_wander(module_instance* m, uint32_t work);
uint32_t Ruin_leaper_chase(module_instance* m, uint32_t work);
uint32_t Ruin_leaper_wary(module_instance* m, uint32_t work);
uint32_t Ruin_leaper_leap_attack(module_instance* m, uint32_t work);

}  // namespace q5_st00

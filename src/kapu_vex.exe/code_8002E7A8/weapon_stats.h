// Weapon stat rows, the energy refill, the reset of the weapon records and
// the shot-count test.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t func_800375D4(module_instance* m, uint32_t work, uint32_t id);
uint32_t Weapon_stat1(module_instance* m, uint32_t work, uint32_t id);
uint32_t func_80037634(module_instance* m, uint32_t work, uint32_t id);
uint32_t Weapon_stat3(module_instance* m, uint32_t work, uint32_t id);
uint32_t func_80037594(module_instance* m);
uint32_t Weapon_state_reset(module_instance* m, uint32_t work);
uint32_t Weapon_shot_available(module_instance* m);

}  // namespace kapu

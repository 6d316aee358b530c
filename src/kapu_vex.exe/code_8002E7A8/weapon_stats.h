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

// Word id: the address of weapon id's level rows (8 bytes: four i16 stats).
constexpr uint32_t kWeaponRowTables = 0x80089EAC;

// The stat table: row per weapon, five stats of four levels.
constexpr uint32_t kWeaponStatRows = 0x8008DB08;

}  // namespace kapu

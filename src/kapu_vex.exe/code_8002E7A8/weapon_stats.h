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

// The menus' stat table: a 20-byte row per list entry, four level bytes per
// stat kind (255: no stat).
constexpr uint32_t kWeaponStatTable = 0x8008D7E8;
constexpr uint32_t kWeaponStatRowBytes = 20;

// Upgrade costs, in tenths: category d has five 8-byte entries of four i16
// costs by level; a cost of 0 means no further level.
constexpr uint32_t kLevelCostTable = 0x8008D8EC;
constexpr uint32_t kLevelCostRow = 40;

}  // namespace kapu

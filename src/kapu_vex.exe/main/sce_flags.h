// Scenario flags: the game's 2048 story and switch bits, with the held-item
// list kept beside them.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The flag array: flag n is bit (0x80 >> (n & 7)) of byte kSceFlagArray + n / 8.
constexpr uint32_t kSceFlagArray = 0x800BE378;
constexpr uint32_t kSceFlagArrayBytes = 256;
// The copy kept with a saved game.
constexpr uint32_t kSceFlagSaved = 0x800B6130;
// New-game seed: four words over bytes 0x800BE428..0x800BE437 (flags
// 1418..1423, 1443, 1444 and 1472), then flag 1216.
constexpr uint32_t kSceSeedWords = 0x800BE428;
inline constexpr uint32_t kSceSeed[] = {0x00003F00, 24, 128, 0};
constexpr int32_t kFlagNewGame = 1216;

// Flag numbers and ranges with linked effects.
constexpr int32_t kFlagHeldItemFirst = 1280;  // held key item k = flag 1279 + k
constexpr int32_t kFlagHeldItemLast = 1311;
constexpr int32_t kFlagItemRangeLast = 1407;  // 1312..1407: item-related switches
constexpr uint32_t kFlagObtainedBit = 0x80;   // n | 0x80: the "ever obtained" twin of n
constexpr int32_t kFlagStageLocalFirst = 1536;  // 1536..2047: cleared at stage loads
// Set by a stage overlay's room-entry routine once the room is entered,
// cleared by every room change.
constexpr int32_t kFlagRoomEntryDone = 511;

// The held-item list (order of gaining, 0 = free) and the menu's three
// equipment bytes, both holding item numbers 1..32.
constexpr uint32_t kHeldItemListBytes = 32;
constexpr uint32_t kEquipItemsBytes = 3;

uint32_t Sce_flag_test(module_instance* m, uint32_t n);
uint32_t Sce_flag_on(module_instance* m, uint32_t n);
uint32_t Sce_flag_off(module_instance* m, uint32_t n);
uint32_t Sce_flag_init(module_instance* m, uint32_t restore);
uint32_t Stage_flags_reset(module_instance* m, uint32_t keep);
uint32_t Script_read_s16(module_instance* m);
uint32_t Mem_read_s16(module_instance* m, uint32_t address);

}  // namespace kapu

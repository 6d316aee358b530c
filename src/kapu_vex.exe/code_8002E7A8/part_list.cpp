// The player's parts: the main weapon's four stat levels recomputed from
// the fitted parts, the owned-part list sorted by one stat, and the
// exchange of two list entries.
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Part table of the game's data: 8 bytes per part id, bytes 0..3 the
// part's contributions to the four stats (signed).
constexpr uint32_t kPartRowBytes = 8;
constexpr uint32_t kStats = 4;

// Weapon 1's stat levels (0..7), the word at 0x800B56AC.
constexpr int32_t kLevelTop = 7;
constexpr uint32_t kPartSlotCount = 3;
constexpr int32_t kFlagThirdSlot = 1318;  // the third part slot counts while set

// The owned-part list inside the player work.
constexpr uint32_t kPlOwnedParts = 1108;

int32_t part_stat(module_instance* m, uint32_t part, uint32_t stat) {
  return load_s8(m, kPartRows + kPartRowBytes * part + stat);
}

// Bubble sort of the owned-part list, descending by one stat, empty entries
// last; parts with equal stats keep their order.
void sort_by_stat(module_instance* m, uint32_t stat) {
  constexpr uint32_t n = kHeldItemListBytes;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    for (uint32_t k = 0; k + 1 < n - i; ++k) {
      uint32_t x = load_u8(m, kPl0PartList + k), y = load_u8(m, kPl0PartList + k + 1);
      if (y == 0) continue;
      if (x != 0 && part_stat(m, x, stat) >= part_stat(m, y, stat)) continue;
      store_u8(m, kPl0PartList + k, y);
      store_u8(m, kPl0PartList + k + 1, x);
    }
  }
}

}  // namespace

// Recomputes the main weapon's stat levels from the fitted parts (the third
// slot only while it is unlocked), each level at most 7.
uint32_t Part_stats_update(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kPl0WeaponRecs + 8, 0);
  for (uint32_t s = 0; s < kPartSlotCount; ++s) {
    if (s == 2 && !Sce_flag_test(m, kFlagThirdSlot)) break;
    uint32_t part = load_u8(m, kPl0PartSlots + s);
    if (part == 0) continue;
    for (uint32_t j = 0; j < kStats; ++j)
      store_u8(m, kPl0WeaponRecs + 8 + j,
               load_u8(m, kPl0WeaponRecs + 8 + j) + uint32_t(part_stat(m, part, j)));
  }
  for (uint32_t j = 0; j < kStats; ++j)
    if (load_s8(m, kPl0WeaponRecs + 8 + j) > kLevelTop) store_u8(m, kPl0WeaponRecs + 8 + j, kLevelTop);
  return 0;
}

// Sorts the owned parts by stat 0, highest first.
uint32_t Part_list_sort_stat0(module_instance* m) {
  fn_frame f(m);
  sort_by_stat(m, 0);
  return 0;
}

// Sorts the owned parts by stat 1, highest first.
uint32_t Part_list_sort_stat1(module_instance* m) {
  fn_frame f(m);
  sort_by_stat(m, 1);
  return 0;
}

// Sorts the owned parts by stat 2, highest first.
uint32_t Part_list_sort_stat2(module_instance* m) {
  fn_frame f(m);
  sort_by_stat(m, 2);
  return 0;
}

// Sorts the owned parts by stat 3, highest first.
uint32_t Part_list_sort_stat3(module_instance* m) {
  fn_frame f(m);
  sort_by_stat(m, 3);
  return 0;
}

// Exchanges entries b and c of the owned-part list of player work a.
uint32_t Part_list_swap(module_instance* m, uint32_t a, uint32_t b, uint32_t c) {
  fn_frame f(m);
  uint32_t x = a + kPlOwnedParts + b, y = a + kPlOwnedParts + c;
  uint32_t vx = load_u8(m, x), vy = load_u8(m, y);
  store_u8(m, x, vy);
  store_u8(m, y, vx);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(part_list,
    PORT_FN(0x80060F84, Part_list_sort_stat0),
    PORT_FN(0x80061064, Part_list_sort_stat1),
    PORT_FN(0x80061144, Part_list_sort_stat2),
    PORT_FN(0x80061224, Part_list_sort_stat3),
    PORT_FN(0x80061304, Part_list_swap),
    PORT_FN(0x80061320, Part_stats_update))

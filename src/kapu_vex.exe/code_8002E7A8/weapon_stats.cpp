// The player's weapons: four stats per weapon, each read from the weapon's
// table of level rows at the level the player's weapon record holds for it;
// the energy refill; the reset of all weapon records; and the test whether
// the weapon in use may have another shot alive.
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

namespace kapu {
namespace {

// Word id: the address of weapon id's level rows (8 bytes: four i16 stats).
constexpr uint32_t kWeaponRowSize = 8;
constexpr uint32_t kEnergyStat = 1;  // stat 1 is the energy capacity

// Shot limits: four rows of 16 bytes, by level (at most 3) and weapon id.
constexpr uint32_t kShotLimits = 0x800899E0;
constexpr int32_t kTopLimitRow = 3;
// One counter per shot class 128 + i.
constexpr uint32_t kShotCounters = 0x8009856C;
constexpr uint32_t kShotClassFirst = 128;
constexpr uint32_t kWeaponOwnLimitByte = 6;  // the weapon whose limit level is byte +4
constexpr uint32_t kRunBit = 0x01;

uint32_t weapon_rec(uint32_t work, uint32_t id) { return work + kPlWeaponRecs + kWeaponRecSize * id; }

// Stat k of weapon id at the level the player's record holds for it.
uint32_t stat(module_instance* m, uint32_t work, uint32_t id, uint32_t k) {
  uint32_t rows = load_u32(m, kWeaponRowTables + 4 * id);
  // QUIRK: the level is not checked against the weapon's rows.
  int32_t level = guest_rec{m, weapon_rec(work, id)}.get(kWeaponLevel.nth(k, 1));
  return uint32_t(load_s16(m, rows + kWeaponRowSize * uint32_t(level) + 2 * k));
}

}  // namespace

// Stat 0 of a weapon for a player.
uint32_t func_800375D4(module_instance* m, uint32_t work, uint32_t id) {
  fn_frame f(m);
  return stat(m, work, id, 0);
}

// Stat 1 of a weapon for a player: its energy capacity.
uint32_t Weapon_stat1(module_instance* m, uint32_t work, uint32_t id) {
  fn_frame f(m);
  return stat(m, work, id, 1);
}

// Stat 2 of a weapon for a player.
uint32_t func_80037634(module_instance* m, uint32_t work, uint32_t id) {
  fn_frame f(m);
  return stat(m, work, id, 2);
}

// Stat 3 of a weapon for a player.
uint32_t Weapon_stat3(module_instance* m, uint32_t work, uint32_t id) {
  fn_frame f(m);
  return stat(m, work, id, 3);
}

// Refills the first player's equipped weapon to its capacity.
uint32_t func_80037594(module_instance* m) {
  fn_frame f(m);
  uint32_t id = guest_rec{m, kPl00Work}.get(kPlWeaponEquipped);
  guest_rec{m, weapon_rec(kPl00Work, id)}.set(kWeaponEnergy, Weapon_stat1(m, kPl00Work, id));
  return 0;
}

// Resets every weapon record of a player: all levels 0 and the energy of
// level 0. Byte +5 of each record is kept.
uint32_t Weapon_state_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t id = 0; id < kWeaponCount; ++id) {
    guest_rec r{m, weapon_rec(work, id)};
    r.set(kWeaponLevels, 0);
    r.set(kWeapon6LimitLevel, 0);
    uint32_t rows = load_u32(m, kWeaponRowTables + 4 * id);
    r.set(kWeaponEnergy, load_s16(m, rows + 2 * kEnergyStat));
  }
  return 0;
}

// 1 when the first player's weapon in use may fire: its live shots in the
// second 268-byte pool are fewer than the limit of its level.
uint32_t Weapon_shot_available(module_instance* m) {
  fn_frame f(m);
  uint32_t w = guest_rec{m, kPl00Work}.get(kPlWeaponInUse);
  for (uint32_t i = 0; i < kWeaponCount; ++i) store_u8(m, kShotCounters + i, 0);
  const Obj_pool& p = kPoolWork268b;
  for (uint32_t n = 0; n < p.count; ++n) {
    guest_rec shot{m, p.base + p.size * n};
    if (!(shot.get(kObjFlags) & kRunBit)) continue;
    uint32_t cls = shot.get(kObjClass);
    if (cls - kShotClassFirst >= kWeaponCount) continue;
    uint32_t counter = kShotCounters + cls - kShotClassFirst;
    store_u8(m, counter, load_u8(m, counter) + 1);
  }
  guest_rec r{m, weapon_rec(kPl00Work, w)};
  int32_t level = w == kWeaponOwnLimitByte ? r.get(kWeapon6LimitLevel) : r.get(kWeaponLimitLevel);
  if (level > kTopLimitRow) level = kTopLimitRow;
  uint32_t limit = load_u8(m, kShotLimits + 16 * uint32_t(level) + w);
  return load_u8(m, kShotCounters + w) < limit ? 1 : 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(weapon_stats,
    PORT_FN(0x80037440, Weapon_shot_available),
    PORT_FN(0x80037534, Weapon_state_reset),
    PORT_FN(0x80037594, func_80037594),
    PORT_FN(0x800375D4, func_800375D4),
    PORT_FN(0x80037604, Weapon_stat1),
    PORT_FN(0x80037634, func_80037634),
    PORT_FN(0x80037664, Weapon_stat3))

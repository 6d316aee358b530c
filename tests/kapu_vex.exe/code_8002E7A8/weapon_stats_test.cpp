// Weapon stat rows, the refill, the reset and shot counting.
#include <gtest/gtest.h>

#include "tests/support/game_harness.h"

namespace weapon_stats_test {

namespace {

// Entry k is the address of the routine that returns stat k, so the index here matches both the
// level byte and the column of the row.
constexpr uint32_t kStat[4] = {0x800375D4, 0x80037604, 0x80037634, 0x80037664};
constexpr uint32_t kRefill = 0x80037594, kReset = 0x80037534, kShotOk = 0x80037440;
constexpr uint32_t kPlayer0 = 0x800B51B0, kPlayer1 = 0x800B57A4;
// The first table holds one row pointer per weapon; the second holds 16 bytes per level, one limit
// for each weapon.
constexpr uint32_t kRowTables = 0x80089EAC, kLimits = 0x800899E0;
constexpr uint32_t kShots = 0x800BFB20;
constexpr uint32_t kRows = 0x80140000;  // weapon id's rows at kRows + 0x100 id

class WeaponStatsTest : public port_test::GameTest {
 protected:
  // Each value spells out where it came from: 3102 is weapon 3, level 1, stat 2. The largest
  // magnitude, 15703, fits a signed halfword.
  WeaponStatsTest() {
    for (uint32_t id = 0; id < 16; ++id) {
      poke32(kRowTables + 4 * id, kRows + 0x100 * id);
      // Stat k of row L of weapon id: 1000 id + 100 L + k, stat 1 negative
      // on odd ids (signed results).
      for (uint32_t level = 0; level < 8; ++level)
        for (uint32_t k = 0; k < 4; ++k) {
          int32_t v = int32_t(1000 * id + 100 * level + k);
          if (k == 1 && id % 2) v = -v;
          poke16(kRows + 0x100 * id + 8 * level + 2 * k, uint16_t(v));
        }
    }
  }
  // Weapon records are 8 bytes: four level bytes, one per stat, two more bytes, and the energy as
  // a signed halfword at +6.
  uint32_t weapon(uint32_t work, uint32_t id) { return work + 1268 + 8 * id; }
  void shot(uint32_t slot, uint32_t cls, uint32_t flags = 1) {
    poke8(kShots + 268 * slot, flags);
    poke8(kShots + 268 * slot + 2, cls);
  }
};

// The four levels differ, so a routine using another stat's level would return a visibly wrong
// hundreds digit.
TEST_F(WeaponStatsTest, EachStatReadsItsOwnLevelsRow) {
  const int8_t levels[4] = {2, 0, 1, 3};
  for (uint32_t k = 0; k < 4; ++k) poke8(weapon(kPlayer1, 3) + k, uint8_t(levels[k]));
  EXPECT_EQ(int32_t(call(kStat[0], kPlayer1, 3)), 3200);
  EXPECT_EQ(int32_t(call(kStat[1], kPlayer1, 3)), -3001);
  EXPECT_EQ(int32_t(call(kStat[2], kPlayer1, 3)), 3102);
  EXPECT_EQ(int32_t(call(kStat[3], kPlayer1, 3)), 3303);
}

TEST_F(WeaponStatsTest, RefillSetsTheEquippedWeaponsEnergyToItsCapacity) {
  poke8(kPlayer0 + 370, 4);
  poke8(weapon(kPlayer0, 4) + 1, 2);
  call(kRefill);
  // Capacity is stat 1, so level 2 of weapon 4 gives 4000 + 200 + 1 = 4201.
  EXPECT_EQ(peek_s16(weapon(kPlayer0, 4) + 6), 4201);
  EXPECT_EQ(peek_s16(weapon(kPlayer0, 5) + 6), 0);
}

TEST_F(WeaponStatsTest, ResetClearsLevelsAndKeepsByteFive) {
  fill(kPlayer0 + 1268, 128, 0x77);
  call(kReset, kPlayer0);
  for (uint32_t id = 0; id < 16; ++id) {
    EXPECT_EQ(peek32(weapon(kPlayer0, id)), 0u) << id;
    EXPECT_EQ(peek8(weapon(kPlayer0, id) + 4), 0u);
    EXPECT_EQ(peek8(weapon(kPlayer0, id) + 5), 0x77u);
    // With the levels cleared, the energy is refilled from stat 1 of row 0: 2001 for weapon 2,
    // -3001 for weapon 3.
    EXPECT_EQ(peek_s16(weapon(kPlayer0, id) + 6), id % 2 ? -int32_t(1000 * id + 1) : int32_t(1000 * id + 1));
  }
  EXPECT_EQ(peek8(kPlayer0 + 1268 + 128), 0u) << "nothing past the last record";
}

// Class 0x82 belongs to weapon 2, as 0x80 plus its number. Two live shots reach the limit of 2 and
// firing is refused; after one slot is released the count is made afresh, finds 1, and firing is
// allowed.
TEST_F(WeaponStatsTest, ShotsAreCountedAgainstTheLevelsLimit) {
  poke8(kPlayer0 + 368, 2);
  poke8(weapon(kPlayer0, 2) + 3, 1);
  poke8(kLimits + 16 * 1 + 2, 2);
  shot(0, 0x82);
  shot(5, 0x82);
  shot(6, 0x7F);      // below the shot classes
  shot(7, 0x90);      // above them
  shot(8, 0x82, 0);   // released this frame: byte +0 is 0
  EXPECT_EQ(call(kShotOk), 0u);
  EXPECT_EQ(peek8(0x8009856C + 2), 2u);
  EXPECT_EQ(peek8(0x8009856C + 15), 0u);
  poke8(kShots + 268 * 5, 0);
  EXPECT_EQ(call(kShotOk), 1u);
}

// No shots are live, so the answer is 1 only when the limit read is above 0. Just one row holds a
// 1 each time, which makes the result name the row used: level 7 is capped to row 3, and weapon 6
// follows byte 4 whatever byte 3 says.
TEST_F(WeaponStatsTest, TheLimitLevelIsCappedAndWeapon6UsesByteFour) {
  struct row {
    uint32_t w;
    int8_t byte3, byte4;
    uint32_t limit_row;
  };
  const row rows[] = {{2, 7, 0, 3}, {2, -1, 0, 99}, {6, 3, 1, 1}, {6, 0, 2, 2}};
  for (const row& r : rows) {
    poke8(kPlayer0 + 368, r.w);
    poke8(weapon(kPlayer0, r.w) + 3, uint8_t(r.byte3));
    poke8(weapon(kPlayer0, r.w) + 4, uint8_t(r.byte4));
    // A limit_row of 99 matches none of the four rows, so all of them are 0 for that case.
    for (uint32_t l = 0; l < 4; ++l) poke8(kLimits + 16 * l + r.w, l == r.limit_row ? 1 : 0);
    if (r.limit_row == 99) poke8(kLimits - 16 + r.w, 1);  // a negative level reads before
    EXPECT_EQ(call(kShotOk), 1u) << r.w << " " << int(r.byte3) << " " << int(r.byte4);
    if (r.limit_row == 99) poke8(kLimits - 16 + r.w, 0);
  }
}

}  // namespace

}  // namespace weapon_stats_test

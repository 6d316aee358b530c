// The player's shot spawn: the new shot work, its target following, and the
// weapon energy it spends.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace {

constexpr uint32_t kSpawnAt = 0x80035724;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kShots = 0x800BFB20;  // Obj_work268b pool
constexpr uint32_t kShotMask = 0x800989F0;
constexpr uint32_t kList = 0x800A2F48;
constexpr uint32_t kRecvMask = 0x80098798;
constexpr uint32_t kRecvTable = 0x800BE478;
constexpr uint32_t kRecord = 0x80121230;

class ShotSpawnTest : public port_test::GameTest {
 protected:
  void SetUp() override {
    poke8(kPlayer + 1, 0);
    poke16(kPlayer + 86, 1234);
    poke8(kPlayer + 368, 9);  // slot 1
    poke8(kPlayer + 369, 3);  // slot 0
    put_svector(kPlayer + 968, 10, -20, 30);
    put_svector(kPlayer + 992, -1, 2, -3);
    poke32(kRecvMask, 255);
    // Entry 5's hit record.
    poke32(kList + 12 * 5 + 8, 0x22000000 | (kRecord & 0x7FFFFF));
  }
  uint32_t spawn(int32_t e, uint32_t s) { return call(kSpawnAt, 0xDEAD, 0xBEEF, kPlayer, e, s); }
  uint32_t energy(uint32_t weapon) { return peek16(kPlayer + 1274 + 8 * weapon); }
};

TEST_F(ShotSpawnTest, ASlotOneShotWithATarget) {
  poke16(kPlayer + 1274 + 8 * 9, 10);
  spawn(5, 1);
  EXPECT_EQ(peek32(kShotMask), 0x80000000u);
  EXPECT_EQ(peek8(kShots), 1u);
  EXPECT_EQ(peek8(kShots + 2), 9u);
  EXPECT_EQ(peek8(kShots + 3), 128u);
  EXPECT_EQ(peek8(kShots + 12), 0u);
  EXPECT_EQ(peek8(kShots + 13), 0u);
  expect_svector(kShots + 20, 10, -20, 30);
  EXPECT_EQ(peek16(kShots + 26), 1u);
  expect_vector(kShots + 28, 10 << 16, -20 * 65536, 30 << 16);
  EXPECT_EQ(peek16(kShots + 100), 1234u);
  EXPECT_EQ(peek32(kRecvTable), kShots);
  EXPECT_EQ(peek32(kRecord + 4), 0x80000000u);
  EXPECT_EQ(energy(9), 9u);
}

TEST_F(ShotSpawnTest, ASlotZeroShotWithoutATarget) {
  spawn(-1, 0);
  EXPECT_EQ(peek8(kShots + 2), 3u);
  EXPECT_EQ(peek8(kShots + 3), 0u);
  EXPECT_EQ(peek8(kShots + 13), 0u) << "as the allocation left it";
  expect_svector(kShots + 20, -1, 2, -3);
  EXPECT_EQ(peek16(kShots + 26), 0u);
  EXPECT_EQ(peek32(kRecvMask), 255u);
}

TEST_F(ShotSpawnTest, NoFreeReceiverSlotFiresWithoutFollowing) {
  poke32(kRecvMask, 0xFFFFFFFF);
  spawn(5, 1);
  EXPECT_EQ(peek8(kShots), 1u);
  EXPECT_EQ(peek8(kShots + 3), 0u);
  EXPECT_EQ(peek8(kShots + 13), 0xFFu);
}

TEST_F(ShotSpawnTest, NoFreeShotWorkFiresNothing) {
  poke32(kShotMask, 0xFFFF0000);
  poke16(kPlayer + 1274 + 8 * 9, 10);
  auto g = guard({}, 0, 0);
  spawn(5, 1);
  EXPECT_EQ(energy(9), 10u);
  EXPECT_EQ(peek32(kRecvMask), 255u);
  EXPECT_EQ(peek8(kShots + 16 * 268 - 268), 0u);
}

TEST_F(ShotSpawnTest, EnergySpent) {
  struct row { uint32_t weapon; uint32_t before, after; };
  const row rows[] = {{4, 10, 10},  {7, 10, 10},         {12, 10, 10}, {13, 10, 10},
                      {9, 0x7FFF, 0x7FFF}, {9, 0, 0xFFFF}, {8, 2, 1},   {5, 10, 9}};
  for (const row& r : rows) {
    poke32(kShotMask, 0);
    poke8(kPlayer + 368, r.weapon);
    poke16(kPlayer + 1274 + 8 * r.weapon, r.before);
    spawn(-1, 1);
    EXPECT_EQ(energy(r.weapon), r.after) << r.weapon << " " << r.before;
  }
}

}  // namespace

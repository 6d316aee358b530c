// The player's shots: the target step, which projects the frame's hit
// volumes on the real geometry engine and picks each slot's target, and the
// shot spawn with its target following and the weapon energy it spends.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/support/game_harness.h"

namespace shot_targets_test {

namespace {

constexpr uint32_t kSpawnAt = 0x80035724;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kShots = 0x800BFB20;  // Obj_work268b pool
constexpr uint32_t kShotMask = 0x800989F0;
constexpr uint32_t kList = 0x800A2F48;
constexpr uint32_t kRecvMask = 0x80098798;
constexpr uint32_t kRecvTable = 0x800BE478;
constexpr uint32_t kRecord = 0x80121230;
constexpr uint32_t kWeaponInfo = 0x80089A84;  // 12 bytes by weapon id; +7 the shot's class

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
    // The shots' classes: special weapon 9's class 137, weapon 3's 131.
    poke8(kWeaponInfo + 12 * 9 + 7, 137);
    poke8(kWeaponInfo + 12 * 3 + 7, 131);
  }
  uint32_t spawn(int32_t e, uint32_t s) { return call(kSpawnAt, 0xDEAD, 0xBEEF, kPlayer, e, s); }
  uint32_t energy(uint32_t weapon) { return peek16(kPlayer + 1274 + 8 * weapon); }
};

TEST_F(ShotSpawnTest, ASlotOneShotWithATarget) {
  poke16(kPlayer + 1274 + 8 * 9, 10);
  spawn(5, 1);
  EXPECT_EQ(peek32(kShotMask), 0x80000000u);
  EXPECT_EQ(peek8(kShots), 1u);
  EXPECT_EQ(peek8(kShots + 2), 137u) << "the class of the weapon's info row";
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
  EXPECT_EQ(peek8(kShots + 2), 131u);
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

// ---- the target step -------------------------------------------------------

constexpr uint32_t kStepAt = 0x80034EB8;
constexpr uint32_t kProcessAt = 0x8003450C;
constexpr uint32_t kCount = 0x800988E0;
constexpr uint32_t kRow2 = 0x80097D02;
constexpr uint32_t kWindow = 0x8008994C;  // 12-byte rows
constexpr uint32_t kView = 0x1F800008;
constexpr uint32_t kRecs = 0x80121000;  // hit records 16 bytes apart
constexpr uint32_t kReceiver = 0x80122000;

// An identity view with no translation and a projection distance of 1000
// about the screen centre (160, 120): a point at depth z = 1000 lands at
// (160 + x, 120 + y) and its depth reads z / 4.
class ShotTargetTest : public port_test::GameTest {
 protected:
  ShotTargetTest() {
    port_asm_reset_for_tests();
    gte_reset();
    pass_through({"port_asm_run"});
  }
  ~ShotTargetTest() override { port_asm_reset_for_tests(); }
  void SetUp() override {
    put_words(kView, {4096, 0, 4096, 0, 4096, 0, 0, 0});
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 1000);
    gte_write_control(27, 0);
    gte_write_control(28, 0);
    poke8(kPlayer, 1);
    poke8(kPlayer + 368, 3);  // slot 1
    poke8(kPlayer + 369, 5);  // slot 0
    // Each weapon's shots are of class 128 + its id.
    for (uint32_t w : {3u, 5u, 8u}) poke8(kWeaponInfo + 12 * w + 7, 128 + w);
    poke32(kRecvMask, 255);
    poke8(kRow2, 0x40);  // the player aims at type 1
    window(0, 2000, 100, 220, 60, 180);
  }
  void window(uint32_t row, int depth, int xl, int xh, int yl, int yh) {
    uint32_t w = kWindow + 12 * row;
    poke16(w, uint32_t(depth));
    poke16(w + 2, uint32_t(xl));
    poke16(w + 4, uint32_t(xh));
    poke16(w + 6, uint32_t(yl));
    poke16(w + 8, uint32_t(yh));
  }
  // Entry n: a volume of `type` at (x, y, z) owned by hit record n.
  void entry(uint32_t n, int x, int y, int z, uint32_t type = 1, uint32_t seg = 0) {
    put_svector(kList + 12 * n, x, y, z);
    poke16(kList + 12 * n + 6, type << 13 | seg << 9 | 10);
    poke32(kList + 12 * n + 8, (n + 1) << 24 | ((kRecs + 16 * n) & 0x7FFFFF));
    if (n + 1 > peek32(kCount)) poke32(kCount, n + 1);
  }
  // The hit record that shot k (the k-th new work) follows, or -1.
  int target_of(uint32_t k) {
    uint32_t shot = kShots + 268 * k;
    if (peek8(shot + 3) != 128) return -1;
    uint32_t bit = 0x80000000u >> peek8(shot + 13);
    for (uint32_t n = 0; n < 64; ++n)
      if (peek32(kRecs + 16 * n + 4) & bit) return int(n);
    return -1;
  }
  int target_a() { return target_of(0); }                                  // fired first
  int target_b() { return target_of(peek8(kPlayer + 372) & 0x20 ? 1 : 0); }
  void fire(uint32_t bits) {
    poke8(kPlayer + 372, bits);
    call(kStepAt);
  }
};

TEST_F(ShotTargetTest, TheCentreWindowOfSlotZero) {
  struct row { int x, y, z; bool taken; const char* what; };
  const row rows[] = {
      {-30, 0, 1000, false, "x 130"},   {-29, 0, 1000, true, "x 131"},
      {29, 0, 1000, true, "x 189"},     {30, 0, 1000, false, "x 190"},
      {0, -120, 1000, false, "y 0"},    {0, -119, 1000, true, "y 1"},
      {0, 119, 1000, true, "y 239"},    {0, 120, 1000, false, "y 240"},
      {0, 0, 5116, true, "depth 1279"}, {0, 0, 5120, false, "depth 1280"},
  };
  for (const row& r : rows) {
    fill(kRecs, 16 * 4, 0);
    poke32(kRecvMask, 255);
    poke32(kShotMask, 0);
    poke32(kCount, 0);
    entry(0, r.x, r.y, r.z);
    fire(0x20);
    EXPECT_EQ(target_a(), r.taken ? 0 : -1) << r.what;
    EXPECT_EQ(peek8(kShots + 3), r.taken ? 128u : 0u) << r.what;
    EXPECT_EQ(peek8(kShots + 2), 133u) << r.what;
  }
}

TEST_F(ShotTargetTest, ATargetLiesBeyondThePlayersDepthPlusFifty) {
  put_svector(kPlayer + 20, 0, 0, 400);  // depth 100
  for (auto [z, taken] : {std::pair{600, false}, std::pair{604, true}}) {
    fill(kRecs, 16, 0);
    poke32(kRecvMask, 255);
    poke32(kShotMask, 0);
    poke32(kCount, 0);
    entry(0, 0, 0, z);
    fire(0x20);
    EXPECT_EQ(target_a(), taken ? 0 : -1) << z;
  }
}

TEST_F(ShotTargetTest, TheVolumeNearestTheCentreWinsAndTiesKeepTheFirst) {
  entry(0, 20, 0, 1000);   // x 180
  entry(1, -10, 0, 1000);  // x 150
  entry(2, 10, 0, 1000);   // x 170: as near as 150
  entry(3, 0, 0, 1000, 2); // x 160, but a type the player does not aim at
  entry(4, 1, 0, 1000);    // x 161, but not a target
  poke8(kRecs + 16 * 4 + 4, 0x80);
  fire(0x30);
  EXPECT_EQ(target_a(), 1);
  EXPECT_EQ(target_b(), 1);
}

TEST_F(ShotTargetTest, SlotOneUsesTheWeaponsWindow) {
  // In row 0's window but outside the centre's, and the reverse.
  entry(0, -50, 0, 1000);      // x 110
  entry(1, 0, 0, 8000);        // depth 2000: not below row 0's limit
  fire(0x30);
  EXPECT_EQ(target_a(), -1);
  EXPECT_EQ(target_b(), 0);
  EXPECT_EQ(peek8(kShots + 268 + 2), 131u);
  EXPECT_EQ(peek8(kShots + 268 + 3), 128u);
}

TEST_F(ShotTargetTest, WeaponEightInSlotOneTakesItsOwnRow) {
  window(2, 3000, -100, 400, -100, 400);
  poke8(kPlayer + 368, 8);
  poke8(kPlayer + 1336, 2);
  entry(0, 0, 0, 8000);  // depth 2000: within row 2's limit only
  entry(1, -150, 0, 1000);  // x 10: within row 2's bounds only
  fire(0x10);
  EXPECT_EQ(target_b(), 0) << "nearer the centre";
  EXPECT_EQ(peek8(kShots + 2), 136u);
}

TEST_F(ShotTargetTest, ASegmentIsJudgedByItsMidpointAndFiredAtThroughItsSecondEntry) {
  entry(0, -100, -10, 1000, 1, 1);  // x 60
  entry(1, 100, 30, 1000, 1, 1);    // x 260; midpoint (160, 130)
  fire(0x20);
  EXPECT_EQ(target_a(), 1);
  EXPECT_EQ(peek8(kShots + 13), 0u);
  // The walk goes on after the second entry.
  fill(kRecs, 16 * 4, 0);
  poke32(kRecvMask, 255);
  poke32(kShotMask, 0);
  entry(1, 120, 30, 1000, 1, 1);  // midpoint x 170
  entry(2, 5, 0, 1000);           // x 165
  fire(0x20);
  EXPECT_EQ(target_a(), 2);
}

TEST_F(ShotTargetTest, AnEmptyListStillFiresBothSlots) {
  fire(0x30);
  EXPECT_EQ(peek32(kShotMask), 0xC0000000u);
  EXPECT_EQ(peek8(kShots + 3), 0u);
  EXPECT_EQ(peek8(kShots + 268 + 3), 0u);
  EXPECT_EQ(peek16(kShots + 26), 0u);
  EXPECT_EQ(peek16(kShots + 268 + 26), 1u);
  EXPECT_EQ(peek32(kRecvMask), 255u);
}

TEST_F(ShotTargetTest, AnInactivePlayerOnlyClearsTheReceiversPoints) {
  poke8(kPlayer, 0xFE);
  poke32(kRecvMask, 0x800000FF);
  poke32(kRecvTable, kReceiver);
  put_words(kReceiver + 188, {0x11112222, 0x33334444});
  entry(0, 0, 0, 1000);
  fire(0x30);
  EXPECT_EQ(words(kReceiver + 188, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek32(kShotMask), 0u);
  EXPECT_TRUE(calls_of("port_asm_run").empty());
}

TEST_F(ShotTargetTest, NoFreeReceiverSlotFiresUnfollowed) {
  poke32(kRecvMask, 0xFFFFFFFF);
  entry(0, 0, 0, 1000);
  fire(0x20);
  EXPECT_EQ(peek8(kShots), 1u);
  EXPECT_EQ(peek8(kShots + 3), 0u);
  EXPECT_EQ(peek8(kShots + 13), 0xFFu);
}

TEST_F(ShotTargetTest, TheFramesHitStepFiresThePlayersShots) {
  answer_import("VSync", [](const port_test::import_call&) { return 0u; });
  entry(0, 0, 0, 1000);
  poke8(kPlayer + 372, 0x20);
  call(kProcessAt);
  EXPECT_EQ(target_a(), 0);
  EXPECT_EQ(peek32(kCount), 0u);
}

}  // namespace

}  // namespace shot_targets_test

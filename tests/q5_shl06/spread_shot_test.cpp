// The spread shot (q5_shl06) run at its console addresses on a synthetic
// image: the fan of pellets by level and free works, their headings and
// throw, the flight under gravity through the sprite frames, the end at age
// 90 and the spark.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace spread_shot_test {

namespace {

constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8A6C;
constexpr uint32_t kSparkSpawn = 0x800D8C2C;
constexpr uint32_t kEmpty = 0x800D8CB8;
constexpr uint32_t kPuffSpawn = 0x800D8CC0;
constexpr uint32_t kSetup = 0x800D8E44;
constexpr uint32_t kSizeRecord = 0x800D9090;
constexpr uint32_t kFrameTable = 0x800D909C;
constexpr uint32_t kStateTable = 0x800D90CC;

// The shot pool's k-th work; a full pool's mask (the low half always set).
constexpr uint32_t pellet(uint32_t k) { return 0x800BFB20 + 268 * k; }
constexpr uint32_t kPoolFull = 0xFFFF0000;

class SpreadShotTest : public port_test::WeaponTest {
 protected:
  SpreadShotTest() : WeaponTest(&q5_shl06::kModule, 6) {
    poke32(kShotAlloc, 0x8000FFFF);  // the centre's work taken
    // Frame k's bytes: 0x10 + k and 0x20 + k.
    for (uint32_t k = 0; k < 6; ++k) put_words(kFrameTable + 8 * k, {0xAB00 | (0x10 + k), 0xCD00 | (0x20 + k)});
    stats(3, 20);
  }
  uint32_t live_works() { return uint32_t(std::popcount(peek32(kShotAlloc) & kPoolFull)); }
  std::vector<int32_t> headings() {
    std::vector<int32_t> out;
    for (const auto& a : angles) out.push_back(a[1]);
    return out;
  }
};

// The level byte +4 sets the pairs: 3, 5 or 7 pellets.
TEST_F(SpreadShotTest, TheLevelByteSetsTheNumberOfPairs) {
  struct fan_case {
    int level;
    uint32_t pellets;
  };
  const fan_case cases[] = {{0, 3}, {-1, 3}, {1, 5}, {2, 7}, {5, 7}};
  for (const fan_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(4), uint32_t(c.level));
    poke32(kShotAlloc, 0x8000FFFF);
    angles.clear();
    spawned(kShot, 0, 0, 0, 0x800);
    call(kStart, kShot);
    EXPECT_EQ(live_works(), c.pellets);
    std::vector<int32_t> expected{0x800};
    for (uint32_t pair = 1; 2 * pair < c.pellets; ++pair) {
      expected.push_back(0x800 + 128 * int32_t(pair));
      expected.push_back(0x800 - 128 * int32_t(pair));
    }
    EXPECT_EQ(headings(), expected);
  }
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>(5, 298)));
}

// The side pellets' headings take 0 to 31 more; the centre's is the
// spawn's; each pellet rises 16 to 31 above the one pitch of the fan.
TEST_F(SpreadShotTest, SideHeadingsAndRisesTakeTheirRandomParts) {
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 100);
  // Centre: rise 3, speed 5. Side +128: heading 31 (then rise, speed);
  // side -128: heading 40 & 31 = 8.
  rands = {3, 5, 31, 0, 0, 40, 15, 0};
  spawned(kShot, 0, 0, 0, 0x1F80);
  call(kStart, kShot);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{
                        {100 - 19, 0xF80, 0}, {100 - 16, 0x1F80 + 31 + 128 - 0x2000, 0},
                        {100 - 31, 0xF80 + 8 - 128, 0}}));
}

// With only two free works the centre flies with the +128 and -128 pellets.
TEST_F(SpreadShotTest, TwoFreeWorksMakeOnlyTheFirstPair) {
  poke8(level_byte(4), 2);
  poke32(kShotAlloc, kPoolFull & ~(0x80000000u >> 3) & ~(0x80000000u >> 7));
  spawned(kShot, 5, 6, 7, 0x400);
  call(kStart, kShot);
  EXPECT_EQ(peek32(kShotAlloc), kPoolFull);
  EXPECT_EQ(headings(), (std::vector<int32_t>{0x400, 0x480, 0x380}));
  for (uint32_t k : {3u, 7u}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek8(pellet(k) + 2), peek8(kShot + 2)) << "counts as the weapon's shot";
    EXPECT_EQ(peek8(pellet(k) + 8), 1u) << "straight into flight";
    expect_svector(pellet(k) + 20, 5, 6, 7);
  }
}

// A pellet's throw: stat 2 + (rand & 31) world units a frame along the
// direction, gravity 512, sprite frame 0, the first segment.
TEST_F(SpreadShotTest, ThePelletSetupThrowsItAndRegistersIt) {
  direction = {100, -200, -4096};
  rands = {0, 5};
  spawned(kShot, 1, 2, 3, 0);
  poke8(kShot + 12, 1);
  call(kSetup, kShot, 0, 0x345);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{-16, 0x345, 0}}));
  EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
  EXPECT_EQ(peek8(kShot), 0x03u);
  EXPECT_EQ(peek8(kShot + 6), 0x23u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(words(kShot + 136, 2), (std::vector<uint32_t>{0x3D48000E, 0x2C808080}));
  EXPECT_EQ(words(kShot + 76, 2), (std::vector<uint32_t>{0x02000000, 0xCDCD0000}));
  EXPECT_EQ(words(kShot + 164, 2), (std::vector<uint32_t>{0xFF380064, 0x0000F000}));
  expect_svector(kShot + 68, 156, -313, -6400);
  expect_svector(kShot + 144, 1, 2, 3);
  EXPECT_EQ(peek8(kShot + 150), 0x10u);
  EXPECT_EQ(peek8(kShot + 151), 0x20u);
  EXPECT_EQ(peek16(kShot + 152), 24u);
  EXPECT_EQ(peek8(kShot + 9), 0u);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek16(kShot + 26), 0x4208u);
  EXPECT_EQ(peek16(kShot + 50), 0x4208u);
  ASSERT_EQ(peek32(kHitCount), 2u);
  EXPECT_EQ(peek16(kHitList + 6), 0x6208u);
  EXPECT_EQ(peek32(kHitWords), 0x88000003u);
}

// Flight: gravity first, then the age (90 ends it silently), the move, the
// segment and the next sprite frame (5 wraps to 0); a touch ends it with a
// spark.
TEST_F(SpreadShotTest, FlightFallsCyclesFramesAndEndsAtNinety) {
  struct fly_case {
    const char* what;
    uint32_t age, frame, map, contact;
    bool freed, spark;
    uint32_t next_frame;
  };
  const fly_case cases[] = {
      {"flies", 0, 0, 0, 0, false, false, 1},
      {"frame 5 wraps", 89, 5, 0, 0, false, false, 0},
      {"age 90", 90, 2, 0, 0, true, false, 2},
      {"hit", 3, 2, 0x7FFF, 0, true, true, 2},
      {"solid", 3, 2, 0, 2, true, true, 2},
  };
  for (const fly_case& c : cases) {
    SCOPED_TRACE(c.what);
    flying(kShot, 10, 20, 30, 256, -1024, 0, c.age);
    poke16(kShot + 76, 0);
    poke16(kShot + 78, 512);
    poke16(kShot + 80, 0);
    poke8(kShot + 9, c.frame);
    poke16(kShot + 124, c.contact);
    map_check(c.map);
    poke32(kHitCount, 0);
    poke32(kShotAlloc, 0x8000FFFF);
    fill(kFx, 72, 0);
    call(kFly, kShot);
    EXPECT_EQ(peek8(kShot) == 0, c.freed);
    EXPECT_EQ(peek16(kFx + 2), c.spark ? 0x0280u : 0u);
    EXPECT_EQ(peek8(kShot + 9), c.next_frame);
    if (!c.freed) {
      EXPECT_EQ(peek8(kShot + 11), c.age + 1);
      expect_svector(kShot + 68, 256, -512, 0);
      expect_svector(kShot + 20, 11, 18, 30);
      expect_svector(kShot + 144, 11, 18, 30);
      EXPECT_EQ(peek8(kShot + 150), 0x10 + c.next_frame);
      EXPECT_EQ(peek8(kShot + 151), 0x20 + c.next_frame);
      EXPECT_EQ(peek32(kHitCount), 2u);
    } else {
      EXPECT_EQ(peek32(kHitCount), 0u);
    }
  }
}

// The spark's size is the stat-0 level, signed, capped at 2.
TEST_F(SpreadShotTest, TheSparkSizeIsTheLevelCappedAtTwo) {
  struct spark_case {
    int level;
    uint32_t size;
  };
  const spark_case cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 0xFF}};
  flying(kShot, 10, 20, 30, 0, 0, 0, 0);
  poke16(kShot + 26, 0x4208);
  for (const spark_case& c : cases) {
    poke8(level_byte(0), uint32_t(c.level));
    fill(kFx, 72, 0);
    call(kSparkSpawn, kShot);
    EXPECT_EQ(peek8(kFx + 13), c.size) << c.level;
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek8(kFx + 14), 1u);
    EXPECT_EQ(bytes(kFx + 56, 8), bytes(kShot + 20, 8));
  }
  fx = 0;
  call(kSparkSpawn, kShot);  // no free work: nothing
}

TEST_F(SpreadShotTest, TheMainEntryAndTheUncalledRoutines) {
  map_check(0);
  run_main_entry(kStateTable, kStart, kFly, 2);
  EXPECT_EQ(peek8(kShot + 11), 1u);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 2u);
  expect_empty_routine(kEmpty);
  fill(kFx, 72, 0);
  call(kPuffSpawn, kShot);
  EXPECT_EQ(peek16(kFx + 2), 0x0183u);
}

}  // namespace

}  // namespace spread_shot_test

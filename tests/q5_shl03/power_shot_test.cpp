// The power shot (q5_shl03) run at its console addresses on a synthetic
// image: the ball's start at rest, its fifteen frames of acceleration, the
// flicker and puffs, its end by age, and the burst with the camera swing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace power_shot_test {

namespace {

// Entries.
constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8A7C;
constexpr uint32_t kImpactSpawn = 0x800D8C6C;
constexpr uint32_t kPuffSpawn = 0x800D8CF4;
constexpr uint32_t kAttack = 0x800D8D5C;
// Overlay data.
constexpr uint32_t kSizeRecord = 0x800D8E18;
constexpr uint32_t kBallSizes = 0x800D8E24;
constexpr uint32_t kBurstSizes = 0x800D8E2C;
constexpr uint32_t kStateTable = 0x800D8E34;

class PowerShotTest : public port_test::WeaponTest {
 protected:
  PowerShotTest() : WeaponTest(&q5_shl03::kModule, 3) {
    answer_import("Swing_Camera2", [](const port_test::import_call&) { return 0u; });
    put_words(kBallSizes, {0x30201018});  // levels 0..3: 24, 16, 32, 48
    put_words(kBurstSizes, {0x07060504});
  }
};

TEST_F(PowerShotTest, StartPutsTheBallAtRestWithHalfItsDirectionAsAcceleration) {
  stats(12, 40);
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 300);
  poke32(kLinkMask, 0xA00000FF);  // slots 0 and 2 taken
  spawned(kShot, 7, -8, 9, 0x2345);
  poke8(kShot + 13, 2);
  poke8(kShot + 10, 0);
  direction = {-4095, 1, -4096};
  call(kStart, kShot);

  EXPECT_EQ(peek32(kLinkMask), 0x800000FFu);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{300, 0x345, 0}}));
  EXPECT_TRUE(scales.empty());
  EXPECT_EQ(peek8(kShot), 0x03u);
  EXPECT_EQ(peek8(kShot + 6), 0x23u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
  expect_svector(kShot + 68, 0, 0, 0);
  expect_svector(kShot + 76, -2047, 0, -2048);
  EXPECT_EQ(words(kShot + 164, 2), (std::vector<uint32_t>{0x0001F001, 0x0000F000}));
  EXPECT_EQ(words(kShot + 136, 2), (std::vector<uint32_t>{0x3D08000E, 0x2C808080}));
  expect_svector(kShot + 144, 7, -8, 9);
  expect_svector(kShot + 20, 7, -8, 9);
  EXPECT_EQ(peek16(kShot + 150), 0x8080u);
  EXPECT_EQ(peek16(kShot + 152), 24u) << "the size of level 0";
  EXPECT_EQ(peek16(kShot + 124), 0u);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek8(kShot + 9), 0u);
  EXPECT_EQ(peek16(kShot + 26), 0x4208u);
  EXPECT_EQ(peek16(kShot + 50), 0x4208u);
  EXPECT_EQ(bytes(kShot + 44, 6), bytes(kShot + 20, 6));
  EXPECT_EQ(bytes(kShot + 52, 16), bytes(kShot + 28, 16));
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{290});

  // The first segment: here and back to here, the ball's size at both ends.
  ASSERT_EQ(peek32(kHitCount), 2u);
  expect_svector(kHitList, 7, -8, 9);
  EXPECT_EQ(peek16(kHitList + 6), 0x4206u);
  EXPECT_EQ(peek32(kHitWords), 0x8800000Cu);
}

TEST_F(PowerShotTest, TheMarkByteAndTheLevelChooseMarkAndSizes) {
  struct size_case {
    uint32_t mark_byte, level;
    uint32_t mark, ball, burst;
  };
  const size_case cases[] = {
      {0, 0, 0x4208, 24, 4}, {1, 1, 0x6208, 16, 5}, {0x80, 2, 0x6208, 32, 6}, {0, 3, 0x4208, 48, 7},
  };
  stats(1, 40);
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(level_byte(0), c.level);
    spawned(kShot, 0, 0, 0, 0);
    poke8(kShot + 10, c.mark_byte);
    call(kStart, kShot);
    EXPECT_EQ(peek16(kShot + 26), c.mark);
    EXPECT_EQ(peek16(kShot + 50), c.mark);
    EXPECT_EQ(peek16(kShot + 152), c.ball);
    fill(kFx, 72, 0);
    call(kImpactSpawn, kShot);
    EXPECT_EQ(peek8(kFx + 13), c.burst);
  }
}

// Fifteen additions of the acceleration: 2048 after the first, 30720 from
// the fifteenth on; the tint flickers 160/96 on odd ages and 128/128 on even
// ones, and odd ages leave a puff.
TEST_F(PowerShotTest, TheBallSpeedsUpForFifteenFramesAndFlickers) {
  struct frame_case {
    int frame, vz, z;
    uint32_t u, v;
    bool puff;
  };
  const frame_case cases[] = {
      {1, -2048, -8, 160, 96, true},       {2, -4096, -24, 128, 128, false},
      {3, -6144, -48, 160, 96, true},      {14, -28672, -840, 128, 128, false},
      {15, -30720, -960, 160, 96, true},   {16, -30720, -1080, 128, 128, false},
  };
  stats(1, 100);
  map_check(0);
  spawned(kShot, 0, 0, 0, 0);
  call(kStart, kShot);
  int frame = 0;
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.frame);
    while (frame < c.frame) {
      fill(kFx, 72, 0);
      poke32(kHitCount, 0);
      call(kFly, kShot);
      ++frame;
    }
    EXPECT_EQ(peek8(kShot + 11), uint32_t(c.frame));
    EXPECT_EQ(peek_s16(kShot + 72), c.vz);
    expect_svector(kShot + 20, 0, 0, c.z);
    expect_svector(kShot + 144, 0, 0, c.z);
    EXPECT_EQ(peek8(kShot + 150), c.u);
    EXPECT_EQ(peek8(kShot + 151), c.v);
    EXPECT_EQ(peek16(kFx + 2), c.puff ? 0x0183u : 0u);
    if (c.puff) {
      EXPECT_EQ(peek8(kFx), 1u);
      expect_svector(kFx + 28, 0, 0, c.z);
    }
    ASSERT_EQ(peek32(kHitCount), 2u);
    EXPECT_EQ(peek_s16(kHitList + 16), c.z - c.vz / 256) << "back to the last position";
  }
  for (const port_test::import_call& c : calls_of("func_80037694"))
    EXPECT_EQ(c.args[1], 32u) << "map cells take 32";
}

// With stat 2 = L the ball moves in flight frames 1 to L and is freed in
// frame L + 1, silently.
TEST_F(PowerShotTest, TheBallEndsSilentlyWhenItsAgeReachesStatTwo) {
  struct age_case {
    int life;
    int z_at_end;
  };
  const age_case cases[] = {{0, 0}, {2, -24}, {-1, 0}};
  map_check(0);
  for (const age_case& c : cases) {
    SCOPED_TRACE(c.life);
    stats(1, c.life);
    spawned(kShot, 0, 0, 0, 0);
    call(kStart, kShot);
    fill(kFx, 72, 0);
    for (int frame = 1; frame <= c.life; ++frame) call(kFly, kShot);
    ASSERT_EQ(peek8(kShot) & 1, 1u);
    poke32(kShotPending, 0);
    fill(kFx, 72, 0);
    call(kFly, kShot);
    EXPECT_EQ(peek8(kShot), 0u);
    EXPECT_EQ(peek32(kShotPending), kSlot0Bit);
    expect_svector(kShot + 20, 0, 0, c.z_at_end);
    EXPECT_EQ(peek16(kFx + 2), 0u) << "no burst, no puff";
    EXPECT_TRUE(calls_of("Swing_Camera2").empty());
  }
}

// A hit on the start frame's segment, a map contact or a solid contact: the
// burst at the ball, the camera swing, the work freed.
TEST_F(PowerShotTest, ATouchBurstsTheBallAndSwingsTheCamera) {
  struct touch_case {
    const char* what;
    uint32_t map, contact;
  };
  const touch_case cases[] = {{"hit", 0x7FFF, 0}, {"map", 3, 0}, {"solid", 0, 1}};
  stats(1, 40);
  poke8(level_byte(0), 2);
  for (const touch_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    spawned(kShot, 40, 50, 60, 0);
    call(kStart, kShot);
    map_check(c.map);
    poke16(kShot + 124, c.contact);
    fill(kFx, 72, 0xEE);
    call(kFly, kShot);
    EXPECT_EQ(peek8(kShot), 0u);
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek16(kFx + 2), 0x0280u);
    EXPECT_EQ(peek8(kFx + 13), 6u);
    EXPECT_EQ(peek8(kFx + 14), 1u);
    EXPECT_EQ(bytes(kFx + 56, 8), bytes(kShot + 20, 8));
    const std::vector<port_test::import_call> swings = calls_of("Swing_Camera2");
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_EQ(swings[0].args[0], 20u);
    EXPECT_EQ(swings[0].args[1], 100u);
    EXPECT_EQ(swings[0].args[2], 4000u);
    EXPECT_EQ(swings[0].args[3], kShot + 20);
  }
}

TEST_F(PowerShotTest, WithoutAFreeEffectWorkTheBallStillBurstsAway) {
  stats(1, 40);
  fx = 0;
  flying(kShot, 0, 0, 0, 0, 0, 0, 0);
  map_check(1);
  call(kFly, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 1u);
  call(kPuffSpawn, kShot);  // nothing to write either
}

// The group follows the owner; the hit word carries stat 0.
TEST_F(PowerShotTest, TheAttackRunsFromHereBackToThePreviousPosition) {
  stats(0x123, 40);
  for (uint32_t owner : {0u, 1u}) {
    poke32(kHitCount, 0);
    flying(kShot, 5, 6, 7, 0, 0, 0, 3);
    put_svector(kShot + 44, 1, 2, 3);
    poke16(kShot + 152, 40);
    poke8(kShot + 12, owner);
    call(kAttack, kShot);
    ASSERT_EQ(peek32(kHitCount), 2u);
    expect_svector(kHitList, 5, 6, 7);
    expect_svector(kHitList + 12, 1, 2, 3);
    EXPECT_EQ(peek16(kHitList + 6), (owner ? 0x6200u : 0x4200u) | 10);
    EXPECT_EQ(peek32(kHitWords + 4), 0x88000123u);
  }
}

TEST_F(PowerShotTest, TheMainEntryRunsTheStatesOfItsTable) {
  stats(1, 40);
  map_check(0);
  run_main_entry(kStateTable, kStart, kFly, 2);
  EXPECT_EQ(peek8(kShot + 11), 1u);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 2u);
}

}  // namespace

}  // namespace power_shot_test

// The power shot (q5_shl03) run at its console addresses on a synthetic
// image: the ball's start at rest, its fifteen frames of acceleration, the
// flicker and puffs, its end by age, and the burst with the camera swing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace power_shot_test {

namespace {

using port_test::any_word;
using calls_t = std::vector<port_test::expected_call>;

constexpr uint32_t kPlayer = 0x800B51B0;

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

  // The attack's calls: stat 0 of weapon 3, then the segment from the
  // position back to the previous one, of the ball's size at both ends.
  static calls_t attack_calls(uint32_t size, uint32_t group, uint32_t hit_word) {
    return {{"func_800375D4", {kPlayer, 3}},
            {"func_8003430C", {kShot + 20, size, kShot + 44, size, 512, group, 16, kShot + 196,
                               hit_word, 0, 128}}};
  }
  // The start's calls: the link slot given back, the aim, the attack and
  // sound 290.
  static calls_t start_calls(uint32_t link, uint32_t size, uint32_t hit_word) {
    calls_t out = {{"func_800354E0", {link}},
                   {"func_80039B80"},
                   {"RotMatrixYXZ", {any_word, any_word}},
                   {"ApplyMatrix", {any_word, any_word, any_word}}};
    for (const auto& a : attack_calls(size, 0x4000, hit_word)) out.push_back(a);
    out.push_back({"Sound_call2", {290, kShot + 20}});
    return out;
  }
  // The start's whole effect on a shot spawned at (x, y, z) (the rest of the
  // work what its slot held) whose aim gives the direction d.
  std::vector<field_value> start_effect(int x, int y, int z, std::array<int, 3> d,
                                               uint32_t size, uint32_t mark) {
    const auto h = [](int v) { return uint32_t(v) & 0xFFFF; };
    return {{0, 1, 0x03}, {6, 1, 0x23}, {8, 1, 1}, {9, 1, 0}, {11, 1, 0},
            {20, 2, h(x)}, {22, 2, h(y)}, {24, 2, h(z)}, {26, 2, mark},
            // the previous position: +20..+27 (the mark set after), +28..+43
            {44, 2, h(x)}, {46, 2, h(y)}, {48, 2, h(z)}, {50, 2, mark},
            {52, 4, uint32_t(x) << 16}, {56, 4, uint32_t(y) << 16}, {60, 4, uint32_t(z) << 16},
            {64, 4, left32(40)},
            {68, 2, 0}, {70, 2, 0}, {72, 2, 0},
            {76, 2, h(d[0] / 2)}, {78, 2, h(d[1] / 2)}, {80, 2, h(d[2] / 2)},
            {120, 4, kSizeRecord}, {124, 2, 0},
            {136, 4, 0x3D08000E}, {140, 4, 0x2C808080},
            {144, 2, h(x)}, {146, 2, h(y)}, {148, 2, h(z)}, {150, 1, 0x80}, {151, 1, 0x80},
            {152, 2, size},
            {164, 2, h(d[0])}, {166, 2, h(d[1])}, {168, 2, h(d[2])}, {170, 2, 0},
            // the hit record cleared; the registration's target flags in its
            // follow word
            {196, 4, 0}, {200, 4, 128}};
  }
  // The burst as the impact fills the 72-byte work it is handed: class
  // 0x80 subtype 2, flags 5, its size, an active volume, at the ball's
  // position +20..+27 (x, y, z and the mark).
  static std::vector<field_value> burst(uint32_t size, int x, int y, int z, uint32_t mark) {
    return {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 2}, {13, 1, size}, {14, 1, 1},
            {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}, {62, 2, mark}};
  }
  // A puff (class 0x83 subtype 1) at the ball's position.
  static std::vector<field_value> puff(int x, int y, int z) {
    return {{0, 1, 1}, {2, 2, 387}, {28, 2, uint16_t(x)}, {30, 2, uint16_t(y)}, {32, 2, uint16_t(z)}};
  }
  // Where the flight cases start the ball: off the origin on every axis.
  static constexpr int kX = 40, kY = -50, kZ = 60;
  // Flight frame n (from 1) of a level-0 ball started at (kX, kY, kZ) along
  // -z (acceleration -2048 on z), nothing touched, with stat 2 = `life`:
  // its calls and its whole effect on the shot and the puff's work.
  static int32_t speed(int n) { return -2048 * std::min(n, 15); }
  static int32_t z_fixed(int n) {
    int32_t z = kZ << 16;
    for (int k = 1; k <= n; ++k) z += speed(k) * 256;
    return z;
  }
  void expect_flight_frame(int n, int life) {
    const auto h = [](int32_t v) { return uint32_t(v) & 0xFFFF; };
    const int32_t before = z_fixed(n - 1);
    calls_t calls = {{"func_80037694", {kShot, 32}}, {"func_80037634", {kPlayer, 3}}};
    std::vector<field_value> fields = {
        {11, 1, uint32_t(n)}, {72, 2, h(speed(n))},
        // the previous position
        {44, 2, h(kX)}, {46, 2, h(kY)}, {48, 2, h(before >> 16)}, {50, 2, 0x4208},
        {52, 4, uint32_t(kX) << 16}, {56, 4, uint32_t(kY) << 16}, {60, 4, uint32_t(before)},
        {64, 4, left32(40)}};
    if (n - 1 >= life) {
      calls.push_back({"func_80031930", {kShot}});
      fields.push_back({0, 1, 0});  // freed, without moving
    } else {
      const int32_t z = z_fixed(n);
      for (const auto& a : attack_calls(24, 0x4000, 0x88000001)) calls.push_back(a);
      if (n % 2) {
        calls.push_back({"func_80031618"});  // the puff
        expect_effect(kFx, puff(kX, kY, z >> 16));
      }
      for (const field_value& f : std::vector<field_value>{
               {36, 4, uint32_t(z)}, {24, 2, h(z >> 16)}, {148, 2, h(z >> 16)},
               {140, 4, 0x2C808080}, {150, 1, n % 2 ? 160u : 128u},
               {151, 1, n % 2 ? 96u : 128u}, {200, 4, 128}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kShot, fields);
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
  expect_calls(start_calls(2, 24, 0x8800000C));
  expect_effect(kShot, start_effect(7, -8, 9, {-4095, 1, -4096}, 24, 0x4208));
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
    spawned(kShot, 11, -12, 13, 0);
    poke8(kShot + 10, c.mark_byte);
    // stat 0 of the case's level: only level 0's row holds 1
    expect_calls(start_calls(0, c.ball, c.level == 0 ? 0x88000001 : 0x88000000));
    expect_effect(kShot, start_effect(11, -12, 13, {0, 0, -4096}, c.ball, c.mark));
    call(kStart, kShot);
    EXPECT_EQ(peek16(kShot + 26), c.mark);
    EXPECT_EQ(peek16(kShot + 50), c.mark);
    EXPECT_EQ(peek16(kShot + 152), c.ball);
    fill_pattern(kFx, 72);
    expect_calls({{"func_80031618"}});
    expect_effect(kShot, {});
    expect_effect(kFx, burst(c.burst, 11, -12, 13, c.mark));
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
  spawned(kShot, kX, kY, kZ, 0);
  poke8(kShot + 10, 0);  // the allocation's zero
  expect_calls(start_calls(0, 24, 0x88000001));
  expect_effect(kShot, start_effect(kX, kY, kZ, {0, 0, -4096}, 24, 0x4208));
  call(kStart, kShot);
  int frame = 0;
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.frame);
    while (frame < c.frame) {
      fill_pattern(kFx, 72);
      poke32(kHitCount, 0);
      expect_flight_frame(frame + 1, 100);
      call(kFly, kShot);
      ++frame;
    }
    EXPECT_EQ(peek8(kShot + 11), uint32_t(c.frame));
    EXPECT_EQ(peek_s16(kShot + 72), c.vz);
    expect_svector(kShot + 20, kX, kY, kZ + c.z);
    expect_svector(kShot + 144, kX, kY, kZ + c.z);
    EXPECT_EQ(peek8(kShot + 150), c.u);
    EXPECT_EQ(peek8(kShot + 151), c.v);
    EXPECT_EQ(peek16(kFx + 2), c.puff ? 0x0183u : pattern_word_at(2) & 0xFFFF);
    if (c.puff) {
      EXPECT_EQ(peek8(kFx), 1u);
      expect_svector(kFx + 28, kX, kY, kZ + c.z);
    }
    ASSERT_EQ(peek32(kHitCount), 2u);
    EXPECT_EQ(peek_s16(kHitList + 16), kZ + c.z - c.vz / 256) << "back to the last position";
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
  const age_case cases[] = {{0, kZ}, {2, kZ - 24}, {-1, kZ}};
  map_check(0);
  for (const age_case& c : cases) {
    SCOPED_TRACE(c.life);
    stats(1, c.life);
    spawned(kShot, kX, kY, kZ, 0);
    poke8(kShot + 10, 0);  // the allocation's zero
    expect_calls(start_calls(0, 24, 0x88000001));
    expect_effect(kShot, start_effect(kX, kY, kZ, {0, 0, -4096}, 24, 0x4208));
    call(kStart, kShot);
    for (int frame = 1; frame <= c.life; ++frame) {
      fill_pattern(kFx, 72);
      poke32(kHitCount, 0);
      expect_flight_frame(frame, c.life);
      call(kFly, kShot);
    }
    ASSERT_EQ(peek8(kShot) & 1, 1u);
    poke32(kShotPending, 0);
    fill_pattern(kFx, 72);
    expect_flight_frame(std::max(c.life, 0) + 1, c.life);
    call(kFly, kShot);
    EXPECT_EQ(peek8(kShot), 0u);
    EXPECT_EQ(peek32(kShotPending), kSlot0Bit);
    expect_svector(kShot + 20, kX, kY, c.z_at_end);
    EXPECT_EQ(peek16(kFx + 2), pattern_word_at(2) & 0xFFFF) << "no burst, no puff";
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
    poke8(kShot + 10, 0);  // the allocation's zero
    // stat 0 of level 2: its row is empty
    expect_calls(start_calls(0, 32, 0x88000000));
    expect_effect(kShot, start_effect(40, 50, 60, {0, 0, -4096}, 32, 0x4208));
    call(kStart, kShot);
    map_check(c.map);
    poke16(kShot + 124, c.contact);
    fill_pattern(kFx, 72);
    expect_effect(kFx, burst(6, 40, 50, 60, 0x4208));  // level 2's burst at the ball
    expect_calls({{"func_80037694", {kShot, 32}},
                  {"func_80031618"},
                  {"Swing_Camera2", {20, 100, 4000, kShot + 20}},
                  {"func_80031930", {kShot}}});
    expect_effect(kShot, {{0, 1, 0}});  // freed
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
  flying(kShot, 15, -25, 35, 0, 0, 0, 0);
  map_check(1);
  expect_calls({{"func_80037694", {kShot, 32}},
                {"func_80031618"},
                {"Swing_Camera2", {20, 100, 4000, kShot + 20}},
                {"func_80031930", {kShot}}});
  expect_effect(kShot, {{0, 1, 0}});  // freed
  call(kFly, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 1u);
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});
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
    expect_calls(attack_calls(40, owner ? 0x6000 : 0x4000, 0x88000123));
    expect_effect(kShot, {{200, 4, 128}});  // the segment's target flags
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
  calls_not_stated("the start's and the flight's cases state their calls");
  effects_not_stated("the start's and the flight's cases state their effects");
  run_main_entry(kStateTable, kStart, kFly, 2);
  EXPECT_EQ(peek8(kShot + 11), 1u);
  EXPECT_EQ(calls_of("func_80051BAC").size(), 2u);
}

}  // namespace

}  // namespace power_shot_test

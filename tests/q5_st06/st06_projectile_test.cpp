// The square's homing projectile: launch along the matrix, the speed with
// and without acceleration, the quartered far aim, the exact last turn,
// the three endings, the trail and its sprites, a projectile without a
// target, and the kind routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_projectile_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 4;
constexpr uint32_t kKind = 0x8012B0D8 + 44 * 1;
constexpr uint32_t kTarget = 0x80170000;
constexpr uint32_t kLaunch = 0x8011B5F0, kFly = 0x8011B998;
constexpr uint32_t kLaunchRoutine = 0x8012F100, kFrameRoutine = 0x8012F200,
                   kEndRoutine = 0x8012F300;
constexpr uint32_t kPrims = 0x80171000;

class St06ProjectileTest : public st06_fixture::St06Test {
 protected:
  St06ProjectileTest() {
    also_writes(kPrims, 0x400);  // the test's primitive buffer
    fill_pattern(kPrims, 0x400);
    record({"func_8002F9C4", "func_800341BC", "func_800318D8", "RotMatrixYXZ", "ScaleMatrix",
            "ratan2", "SquareRoot0", "Sound_call2"});
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      poke32(c.args[2], 0);
      poke32(c.args[2] + 4, 0);
      poke32(c.args[2] + 8, uint32_t(-4096));
      return 0u;
    });
    answer_import("VectorNormal", [](const port_test::import_call&) { return 0u; });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      aimed.push_back({peek_s32(c.args[0]), peek_s32(c.args[0] + 4), peek_s32(c.args[0] + 8)});
      poke16(c.args[1], uint16_t(unit[0]));
      poke16(c.args[1] + 2, uint16_t(unit[1]));
      poke16(c.args[1] + 4, uint16_t(unit[2]));
      return 0u;
    });
    answer_import("func_80037694", [this](const port_test::import_call&) { return received; });
    // The limited turn: the aim itself when it lies within one step of the
    // current direction (16 x the dot product at least the limit); the
    // turn by a step is not these cases' to state.
    answer_import("func_80033F04", [this](const port_test::import_call& c) {
      int64_t dot = 0;
      for (uint32_t k = 0; k < 3; ++k)
        dot += int64_t(peek_s16(c.args[1] + 2 * k)) * peek_s16(c.args[2] + 2 * k);
      if (16 * dot < int64_t(int32_t(c.args[4]))) ADD_FAILURE() << "a turn by a step";
      for (uint32_t k = 0; k < 3; ++k) poke16(c.args[0] + 2 * k, peek16(c.args[1] + 2 * k));
      poke16(c.args[0] + 6, 0);
      return 0u;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      if (prims_left == 0) return 0u;
      --prims_left;
      const uint32_t p = kPrims + 40 * prim_count++;
      return p;
    });
    poke8(kWork + 3, 1);
    poke8(kWork + 1, 0x24);
    poke16(kWork + 20, 100);
    poke16(kWork + 22, uint16_t(-50));
    poke16(kWork + 24, 300);
    poke32(kWork + 184, kTarget);
    poke16(kKind + 2, 100);
    poke16(kKind + 4, 0);
    poke16(kKind + 6, 150);
    poke32(kKind + 8, 400);
    poke32(kKind + 12, 267124736);
    poke8(kKind + 28, 1);
    poke8(kKind + 31, 40);
    poke8(kKind + 32, 5);
    poke8(kKind + 33, 7);
    poke8(kKind + 34, 3);
    poke32(kKind + 36, 0x10000000);
    poke32(0x8012B20C + 4, kLaunchRoutine);
    poke32(0x8012B214 + 4, kFrameRoutine);
    poke32(0x8012B21C + 4, kEndRoutine);
    for (uint32_t s = 0; s < 4; ++s) {
      poke8(0x8012B224 + 2 * s, uint8_t(32 * s));
      poke8(0x8012B225 + 2 * s, 64);
    }
  }
  struct vec {
    int32_t x, y, z;
    bool operator==(const vec&) const = default;
  };
  static void add(std::vector<field_value>& f, uint32_t to, const std::vector<uint8_t>& b,
                  uint32_t from, uint32_t count) {
    for (uint32_t k = 0; k < count; k += 4)
      f.push_back({to + k, 4, uint32_t(b[from + k]) | uint32_t(b[from + k + 1]) << 8 |
                                  uint32_t(b[from + k + 2]) << 16 |
                                  uint32_t(b[from + k + 3]) << 24});
  }
  // The hit volume at the position with the kind's size and value; the
  // hit word cleared after it.
  static port_test::expected_call hit_volume() {
    return {"func_800341BC", {kWork + 20, 40, 0, 0x8000, 0x24, kWork + 196, 0x040A0007, 0, 128}};
  }
  // The launch with the kind's acceleration `accel`: the words +188..+203
  // cleared, flags 6, the collision record, the direction (0, 0, -4096)
  // from the matrix, speed and velocities, the model, the 16.16 place, the
  // draw place, the trail and the last frame's copies, the colour, state
  // 1, lifetime 5.
  void launch(int32_t accel) {
    const std::vector<uint8_t> b = bytes(kWork, 268);
    const uint32_t x = peek16(kWork + 20), y = peek16(kWork + 22), z = peek16(kWork + 24);
    expect_calls({{"ApplyMatrix", {kWork + 140, port_test::any_word, port_test::any_word}},
                  {"VectorNormal", {port_test::any_word, port_test::any_word}},
                  {"func_8002F9C4", {kWork, kKind + 1}},
                  hit_volume(),
                  {kLaunchRoutine, {kWork}}});
    std::vector<field_value> f = {{188, 4, 0}, {192, 4, 0}, {196, 4, 0}, {200, 4, 0},
                                  {0, 1, b[0] | 6u}, {120, 4, kKind + 16}, {204, 2, 0},
                                  {206, 2, 0}, {208, 2, uint16_t(-4096)}, {210, 2, 0},
                                  {110, 2, 100}, {68, 2, 0}, {70, 2, 0},
                                  {72, 2, uint16_t(-25600)}, {76, 2, 0}, {78, 2, 0},
                                  {80, 2, uint16_t((-4096 * accel) >> 4)}, {2, 1, 0},
                                  {28, 4, x << 16}, {32, 4, y << 16}, {36, 4, z << 16},
                                  {172, 2, x}, {174, 2, y}, {176, 2, z}};
    for (const uint32_t slot : {212u, 220u, 228u, 236u, 44u}) add(f, slot, b, 20, 8);
    f.push_back({52, 4, x << 16});
    f.push_back({56, 4, y << 16});
    f.push_back({60, 4, z << 16});
    add(f, 64, b, 40, 4);
    f.push_back({180, 4, 0x00808080});
    f.push_back({8, 1, 1});
    f.push_back({11, 1, 5});
    expect_effect(kWork, f);
    call(kLaunch, kWork);
  }
  // One flight frame that goes on to its end (no hit, life left): the
  // history and trail moved on, the life counted, the aim (when there is a
  // target) taken as the stand-ins' unit vector, the velocity from the
  // speed before its change, the speed raised by `accel` up to 150, the
  // model matrix from the velocity, the move, the hit volume, four glow
  // sprites, the kind's frame routine.
  void fly(int32_t accel) {
    const std::vector<uint8_t> b = bytes(kWork, 268);
    std::vector<field_value> f;
    add(f, 52, b, 28, 8);
    add(f, 44, b, 20, 8);
    add(f, 60, b, 36, 8);
    add(f, 236, b, 228, 8);
    add(f, 228, b, 220, 8);
    add(f, 220, b, 212, 8);
    add(f, 212, b, 20, 8);
    f.push_back({11, 1, uint8_t(b[11] - 1)});
    std::vector<port_test::expected_call> made = {{"func_80037694", {kWork, 3}}};
    int32_t dir[3] = {peek_s16(kWork + 204), peek_s16(kWork + 206), peek_s16(kWork + 208)};
    if (peek32(kWork + 184) != 0) {
      made.push_back({"VectorNormalS", {port_test::any_word, port_test::any_word}});
      made.push_back({"func_80033F04", {port_test::any_word, port_test::any_word, kWork + 204,
                                        400, 267124736}});
      for (uint32_t k = 0; k < 3; ++k) dir[k] = unit[k];
      f.push_back({204, 2, uint16_t(unit[0])});
      f.push_back({206, 2, uint16_t(unit[1])});
      f.push_back({208, 2, uint16_t(unit[2])});
      f.push_back({210, 2, 0});
    }
    const int32_t speed = peek_s16(kWork + 110);
    int32_t v[3];
    for (uint32_t k = 0; k < 3; ++k) {
      v[k] = int16_t((dir[k] * speed) >> 4);
      f.push_back({68 + 2 * k, 2, uint16_t(v[k])});
    }
    f.push_back({110, 2, uint32_t(std::min(speed + accel, 150))});
    made.push_back({"SquareRoot0", {uint32_t(v[2] * v[2] + v[0] * v[0])}});
    made.push_back({"ratan2", {uint32_t(v[1]), 0}});
    made.push_back({"ratan2", {uint32_t(v[0]), uint32_t(v[2])}});
    made.push_back({"RotMatrixYXZ", {port_test::any_word, kWork + 140}});
    made.push_back({"ScaleMatrix", {kWork + 140, port_test::any_word}});
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = peek32(kWork + 28 + 4 * k) + (uint32_t(v[k]) << 8);
      f.push_back({28 + 4 * k, 4, p});
      f.push_back({20 + 2 * k, 2, p >> 16});
      f.push_back({172 + 2 * k, 2, p >> 16});
    }
    f.push_back({196, 4, 0});
    made.push_back(hit_volume());
    for (int k = 0; k < 4; ++k) made.push_back({"func_8002D464"});
    // The glow sprites, one per trail slot as the trail stands after the
    // frame (newest first), with the slot's cell of the glow texture.
    const uint32_t trail_from[4] = {20, 212, 220, 228};
    for (uint32_t k = 0, next = prim_count; k < 4 && k < prims_left; ++k, ++next) {
      const uint32_t u = 32 * k, vt = 64;
      std::vector<field_value> sprite = {{4, 4, 0x2E808080}, {12, 4, 0x3D48u << 16 | vt << 8 | u},
                                         {20, 4, 0x002Eu << 16 | vt << 8 | (u + 31)},
                                         {24, 4, 20}, {28, 4, (vt + 31) << 8 | u},
                                         {36, 4, (vt + 31) << 8 | (u + 31)}};
      add(sprite, 8, b, trail_from[k], 4);
      add(sprite, 16, b, trail_from[k] + 4, 4);
      expect_effect(kPrims + 40 * next, 40, sprite);
    }
    made.push_back({kFrameRoutine, {kWork}});
    expect_calls(made);
    expect_effect(kWork, f);
    call(kFly, kWork);
  }
  std::vector<vec> aimed;
  int16_t unit[3] = {0, 0, -4096};
  uint32_t received = 0;
  uint32_t prims_left = 1000;
  uint32_t prim_count = 0;
};

TEST_F(St06ProjectileTest, LaunchGoesAlongTheMatrixWithTheTrailAtTheLaunchPoint) {
  poke16(kKind + 4, 8);
  launch(8);
  EXPECT_EQ(peek_s16(kWork + 208), -4096);
  EXPECT_EQ(peek_s16(kWork + 110), 100);
  EXPECT_EQ(peek_s16(kWork + 72), -25600);
  EXPECT_EQ(peek_s16(kWork + 80), -2048);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
  EXPECT_EQ(peek8(kWork + 2), 0u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kKind + 1});
  EXPECT_EQ(peek32(kWork + 120), kKind + 16);
  EXPECT_EQ(peek32(kWork + 32), 0xFFCE0000u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 11), 5u);
  EXPECT_EQ(peek32(kWork + 180), 0x00808080u);
  for (uint32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(peek32(kWork + 212 + 8 * s), peek32(kWork + 20));
    EXPECT_EQ(peek32(kWork + 216 + 8 * s), peek32(kWork + 24));
  }
  const auto hits = calls_of("func_800341BC");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].args[0], kWork + 20);
  EXPECT_EQ(hits[0].args[1], 40u);
  EXPECT_EQ(hits[0].args[3], 0x8000u);
  EXPECT_EQ(hits[0].args[4], 0x24u);
  EXPECT_EQ(hits[0].args[5], kWork + 196);
  EXPECT_EQ(hits[0].args[6], 0x040A0007u);
  EXPECT_EQ(hits[0].args[8], 128u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kLaunchRoutine});

  // The first flight frame draws all four glow sprites at the launch point.
  fly(8);
  ASSERT_EQ(prim_count, 4u);
  for (uint32_t s = 0; s < 4; ++s) {
    const uint32_t p = kPrims + 40 * s, u = 32 * s;
    EXPECT_EQ(peek32(p + 4), 0x2E808080u);
    EXPECT_EQ(peek32(p + 8), (uint32_t(uint16_t(-50)) << 16) | 100u);
    EXPECT_EQ(peek32(p + 12), 0x3D480000u | 64u << 8 | u);
    EXPECT_EQ(peek16(p + 16), 300u);
    EXPECT_EQ(peek32(p + 20), 0x002E0000u | 64u << 8 | (u + 31));
    EXPECT_EQ(peek32(p + 24), 20u);
    EXPECT_EQ(peek32(p + 28), 95u << 8 | u);
    EXPECT_EQ(peek32(p + 36), 95u << 8 | (u + 31));
  }
  EXPECT_EQ(called(), (std::vector<uint32_t>{kLaunchRoutine, kFrameRoutine}));
}

TEST_F(St06ProjectileTest, GlowSpritesStandOnTheTrailAndSkipAFullList) {
  launch(0);
  prims_left = 2;
  fly(0);
  EXPECT_EQ(prim_count, 2u);
  EXPECT_EQ(peek32(4), 0u);
  // The trail moves back one slot a frame, newest first.
  prims_left = 1000;
  const uint32_t first = peek32(kWork + 20);
  fly(0);
  EXPECT_EQ(peek32(kWork + 212), first);
  EXPECT_EQ(peek16(kWork + 220), 100u);
}

TEST_F(St06ProjectileTest, SpeedStaysWithoutAccelerationAndStopsAtTheCeiling) {
  struct row {
    int16_t accel;
    std::vector<int16_t> speeds;
  };
  const std::vector<row> rows = {{0, {100, 100, 100}}, {30, {130, 150, 150}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.accel);
    poke16(kKind + 4, uint16_t(r.accel));
    poke8(kWork + 8, 0);
    launch(r.accel);
    put_words(kWork + 28, {0x01000000, 0x02000000, 0x03000000});  // off the origin
    for (int16_t s : r.speeds) {
      fill_pattern(kWork + 172, 8);  // the draw position before the frame
      fly(r.accel);
      EXPECT_EQ(peek_s16(kWork + 110), s);
      // The draw position is the moved position's whole part.
      EXPECT_EQ(bytes(kWork + 172, 6), bytes(kWork + 20, 6));
    }
    EXPECT_EQ(peek16(kWork + 22), 0x200u);
    // The velocity uses the speed before the frame's change.
    EXPECT_EQ(peek_s16(kWork + 72), int16_t((-4096 * r.speeds[1]) >> 4));  // 16-bit store
  }
}

TEST_F(St06ProjectileTest, FarTargetsAreAimedAtThroughTheQuarteredDifference) {
  struct row {
    int16_t tx, ty, tz;
    vec aimed;
  };
  const row rows[] = {
      {26850, -50, 300, {26750, 0, 0}},
      {26851, -50, 300, {6687, 0, 0}},
      {100, -50, -26700, {0, 0, -6750}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.tx);
    poke8(kWork + 8, 0);
    poke16(kWork + 20, 100);
    poke16(kWork + 22, uint16_t(-50));
    poke16(kWork + 24, 300);
    launch(0);
    aimed.clear();
    poke16(kTarget, uint16_t(r.tx));
    poke16(kTarget + 2, uint16_t(r.ty));
    poke16(kTarget + 4, uint16_t(r.tz));
    fly(0);
    ASSERT_EQ(aimed.size(), 1u);
    EXPECT_EQ(aimed[0], r.aimed);
  }
}

TEST_F(St06ProjectileTest, ATargetWithinOneTurnStepIsTakenExactly) {
  launch(0);
  unit[0] = 200;
  unit[1] = 0;
  unit[2] = -4091;
  fly(0);
  EXPECT_EQ(peek_s16(kWork + 204), 200);
  EXPECT_EQ(peek_s16(kWork + 206), 0);
  EXPECT_EQ(peek_s16(kWork + 208), -4091);
  EXPECT_EQ(peek_s16(kWork + 68), (200 * 100) >> 4);
}

TEST_F(St06ProjectileTest, WithoutATargetTheDirectionIsKept) {
  launch(0);
  poke32(kWork + 184, 0);
  poke16(0, 0x4000);  // what low memory would have aimed at
  fly(0);
  EXPECT_TRUE(aimed.empty());
  EXPECT_EQ(peek_s16(kWork + 208), -4096);
  EXPECT_EQ(peek_s16(kWork + 24), 300 - 100);
}

TEST_F(St06ProjectileTest, EndsOnTheMapOnAMatchingHitOrAtTheEndOfItsLife) {
  struct row {
    uint32_t received, hit_word;
    uint8_t life;
    bool ends;
  };
  const row rows[] = {
      {0x0005, 0, 5, true},           // struck the map
      {0x7FFF, 0x10000000, 5, true},  // a hit of the end mask
      {0x7FFF, 0x08000000, 5, false}, // a hit outside the mask
      {0, 0, 0, true},                // lifetime 0: the first flight frame
      {0, 0, 1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.received * 10 + r.life);
    poke8(kWork + 8, 0);
    launch(0);
    import_calls.clear();
    address_calls.clear();
    received = r.received;
    poke8(kWork + 11, r.life);
    poke32(kWork + 196, r.hit_word);
    if (!r.ends) {
      fly(0);
    } else {
      // The end routine and the release; a lifetime's end after the
      // history and trail have moved on and the life counted.
      const std::vector<uint8_t> b = bytes(kWork, 268);
      std::vector<field_value> f;
      if (r.life == 0 && r.received == 0) {
        add(f, 52, b, 28, 8);
        add(f, 44, b, 20, 8);
        add(f, 60, b, 36, 8);
        add(f, 236, b, 228, 8);
        add(f, 228, b, 220, 8);
        add(f, 220, b, 212, 8);
        add(f, 212, b, 20, 8);
        f.push_back({11, 1, 0xFF});
      }
      expect_calls({{"func_80037694", {kWork, 3}}, {kEndRoutine, {kWork}},
                    {"func_800318D8", {kWork}}});
      expect_effect(kWork, f);
      call(kFly, kWork);
    }
    EXPECT_EQ(args_of("func_80037694", 1), std::vector<uint32_t>{3});
    EXPECT_EQ(args_of("func_800318D8"), r.ends ? std::vector<uint32_t>{kWork}
                                               : std::vector<uint32_t>{});
    EXPECT_EQ(called(), std::vector<uint32_t>{r.ends ? kEndRoutine : kFrameRoutine});
    EXPECT_EQ(calls_of("func_800341BC").size(), r.ends ? 0u : 1u);
  }
}

TEST_F(St06ProjectileTest, KindRoutinesPlayTheirSoundsAndLeaveTheEndEffect) {
  expect_calls({{"Sound_call2", {324, kWork + 20}}});
  expect_effect(kWork, {});
  call(0x8011BE18, kWork);
  expect_calls({{"Sound_call2", {321, kWork + 20}}});
  expect_effect(kWork, {{12, 1, 10}});
  call(0x8011BE3C, kWork);
  EXPECT_EQ(peek8(kWork + 12), 10u);
  for (uint32_t i = 0; i < 10; ++i) {
    // Counted down; at 1 the sound and 0.
    if (i == 9) {
      expect_calls({{"Sound_call2", {322, kWork + 20}}});
    } else {
      expect_calls({});
    }
    expect_effect(kWork, {{12, 1, 9 - i}});
    call(0x8011BE74, kWork);
  }
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8011BE74, kWork);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{324, 321, 322}));
  EXPECT_EQ(args_of("Sound_call2", 1), (std::vector<uint32_t>{kWork + 20, kWork + 20, kWork + 20}));
  EXPECT_EQ(peek8(kWork + 12), 0u);

  constexpr uint32_t kFx = 0x800A3B40 + 72 * 5;
  uint32_t fx = kFx;
  answer_import("func_80031618", [&fx](const port_test::import_call&) { return fx; });
  for (uint32_t entry : {0x8011BEC8u, 0x8011BEE8u}) {
    fill_pattern(kFx, 72);
    expect_calls({{"func_80031618"}});
    expect_effect(kWork, {});
    // The effect as it is left: flags 5, class 0x80 with 0x42, the place.
    expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, uint16_t(-50)},
                        {60, 2, 300}});
    call(entry, kWork);
    EXPECT_EQ(peek16(kFx + 2), 0x4280u);
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek_s16(kFx + 56), 100);
    EXPECT_EQ(peek_s16(kFx + 58), -50);
    EXPECT_EQ(peek_s16(kFx + 60), 300);
  }
  fx = 0;
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {});
  call(0x8011C060, kWork);  // no effect work: nothing
}

}  // namespace st06_projectile_test

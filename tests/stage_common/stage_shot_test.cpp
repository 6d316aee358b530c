// The weapon shot of stage 05, the forest's held-object shot of stage 0C
// and the straight shots of stages 10 and 11 (each copy with its own
// collision record): the aim's spread by
// level and form, the event camera's pitch, the speed by level and the 0x40
// form's pushed start, the flight and its ends (target, map, stop request,
// range), the attack segment's flags and hit word, and the effect's
// direction by variant.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace stage_shot_test {

// A copy of the shot: its module, its routines and the data word its first
// frame stores.
struct shot_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, register_segment, fx_spawn;
  uint32_t data_word;
};
void PrintTo(const shot_copy& c, std::ostream* os) { *os << c.name; }
const shot_copy kCopies[] = {
    {"q5_st05", &q5_st05::kModule, 0x80126990, 0x80126D98, 0x80126F10, 0x80127054, 0x801323F4},
    {"q5_st0c", &q5_st0c::kModule, 0x8010A5E0, 0x8010A9E8, 0x8010AB60, 0x8010ACA4, 0x8010D7C4},
    {"q5_st10", &q5_st10::kModule, 0x8010AF9C, 0x8010B3A4, 0x8010B51C, 0x8010B660, 0x801148D4},
    {"q5_st11", &q5_st11::kModule, 0x801076F8, 0x80107B00, 0x80107C78, 0x80107DBC, 0x8010A484},
    {"q5_st0a", &q5_st0a::kModule, 0x801131C4, 0x801135CC, 0x80113744, 0x80113888, 0x80116560},
    {"q5_st17", &q5_st17::kModule, 0x801128C4, 0x80112CCC, 0x80112E44, 0x80112F88, 0x8011C23C},
};
constexpr uint32_t kShot = 0x800BFB20;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kSpreadLevel = 0x800B56B8;
constexpr uint32_t kSpeedLevel = 0x800B56B7;
constexpr uint32_t kDamageOn = 0x800B5321;

class StageShotTest : public testing::WithParamInterface<shot_copy>,
                      public port_test::StageLibraryTest {
 protected:
  StageShotTest()
      : StageLibraryTest({GetParam().module}),
        copy(GetParam()),
        kInit(copy.init),
        kMain(copy.main),
        kRegister(copy.register_segment),
        kFxSpawn(copy.fx_spawn) {
    load(copy.module);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rands.empty() ? 0 : rands.front();
      if (!rands.empty()) rands.pop_front();
      return v;
    });
    answer_import("func_80039B80", [this](const port_test::import_call&) { return camera_pitch; });
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      angles = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
      return 0u;
    });
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      poke32(c.args[2], uint32_t(direction[0]));
      poke32(c.args[2] + 4, uint32_t(direction[1]));
      poke32(c.args[2] + 8, uint32_t(direction[2]));
      return 0u;
    });
    answer_import("func_8002F9C4", [this](const port_test::import_call&) {
      class_while_binding = peek8(kShot + 2);
      return 0u;
    });
    answer_import("func_80037634", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_800375D4", [](const port_test::import_call&) { return 0x30u; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80037694", [this](const port_test::import_call&) { return struck; });
    for (const char* quiet : {"func_800354E0", "ScaleMatrix", "Sound_call2", "func_8003430C",
                              "func_800318D8", "func_80031930"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    shot(0x03);
  }

  // A fresh shot of the variant at (1000, -50, 2000) (16.16 and i16),
  // velocity (300, -200, 100), heading 0x1234, pitch +102 -300, slot 0x61,
  // hit class bit 5.
  void shot(uint32_t variant) {
    fill_pattern(kShot, 268);
    poke8(kShot + 0, 0x01);
    poke8(kShot + 1, 0x61);
    poke8(kShot + 3, variant);
    poke8(kShot + 6, 0x01);
    poke8(kShot + 8, 0);
    poke8(kShot + 12, 0);
    poke8(kShot + 13, 5);
    poke32(kShot + 28, 1000u << 16);
    poke32(kShot + 32, uint32_t(-50) << 16);
    poke32(kShot + 36, 2000u << 16);
    poke16(kShot + 20, 1000);
    poke16(kShot + 22, uint32_t(-50));
    poke16(kShot + 24, 2000);
    poke16(kShot + 68, 300);
    poke16(kShot + 70, uint32_t(-200));
    poke16(kShot + 72, 100);
    poke16(kShot + 100, 0x1234);
    poke16(kShot + 102, uint32_t(-300));
    fill_pattern(kEffect, 72);
    import_calls.clear();
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;

  // The attack segment's calls: the weapon's damage, then the two entries
  // from the front point (on the stack) and the place, size 32, with the
  // form's flags and hit word, the slot id 0x61 and the hit record.
  static calls segment_calls(uint32_t flags, uint32_t hit) {
    return {{"func_800375D4", {0x800B51B0, 2}},
            {"func_8003430C", {port_test::any_word, 32, kShot + 20, 32, 512, flags, 0x61,
                               kShot + 196, hit, 0, 128}}};
  }
  // The first frame's calls: the player's form clears its hit class bit 5
  // and takes the event camera's pitch; the two spread draws, the matrix
  // and the turned direction, the model, the range, the muzzle effect's
  // work, the segment, sound 288 at the shot.
  static calls first_frame_calls(uint32_t variant) {
    calls out;
    if ((variant & 0x40) == 0) out = {{"func_800354E0", {5}}, {"func_80039B80", {}}};
    const calls rest = {{"rand", {}},
                        {"rand", {}},
                        {"RotMatrixYXZ", {port_test::any_word, kShot + 140}},
                        {"ScaleMatrix", {kShot + 140, port_test::any_word}},
                        {"ApplyMatrix", {kShot + 140, port_test::any_word, port_test::any_word}},
                        {"func_8002F9C4", {kShot, 0}},
                        {"func_80037634", {0x800B51B0, 2}},
                        {"func_80031618", {}}};
    out.insert(out.end(), rest.begin(), rest.end());
    const bool fixed = variant & 0x40;
    for (const auto& c : segment_calls(fixed ? 0xA000 : 0x4000, fixed ? 0x8000005 : 0x8001000))
      out.push_back(c);
    out.push_back({"Sound_call2", {288, kShot + 20}});
    return out;
  }
  // The first frame's writes on shot()'s work, with the velocity v and the
  // start place p (its 16.16 words pushed by v x 448 for the 0x40 form):
  // the data word, the cleared hit record, stop request and words, the
  // flags and run flags, the place, its copy and the previous copies, the
  // colour word, class 0x2E, the range's low byte, mode 1.
  fields first_frame(uint32_t variant, const int32_t v[3], const int32_t p[3]) {
    const bool fixed = variant & 0x40;
    const uint32_t x16 = (1000u << 16) + (fixed ? uint32_t(v[0] * 448) : 0),
                   y16 = (uint32_t(-50) << 16) + (fixed ? uint32_t(v[1] * 448) : 0),
                   z16 = (2000u << 16) + (fixed ? uint32_t(v[2] * 448) : 0);
    return {{120, 4, copy.data_word},
            {196, 4, 0},
            {200, 4, 0},
            {0, 1, 0x07},
            {6, 1, 0x21},
            {124, 2, 0},
            {80, 2, 0},
            {76, 4, 0},
            {68, 2, uint32_t(v[0]) & 0xFFFF},
            {70, 2, uint32_t(v[1]) & 0xFFFF},
            {72, 2, uint32_t(v[2]) & 0xFFFF},
            {28, 4, x16},
            {32, 4, y16},
            {36, 4, z16},
            {20, 2, uint32_t(p[0]) & 0xFFFF},
            {22, 2, uint32_t(p[1]) & 0xFFFF},
            {24, 2, uint32_t(p[2]) & 0xFFFF},
            {172, 2, uint32_t(p[0]) & 0xFFFF},
            {174, 2, uint32_t(p[1]) & 0xFFFF},
            {176, 2, uint32_t(p[2]) & 0xFFFF},
            {44, 2, uint32_t(p[0]) & 0xFFFF},
            {46, 2, uint32_t(p[1]) & 0xFFFF},
            {48, 2, uint32_t(p[2]) & 0xFFFF},
            {50, 2, peek16(kShot + 26)},  // the previous place copied with its pad
            {52, 4, x16},
            {56, 4, y16},
            {60, 4, z16},
            {64, 4, peek32(kShot + 40)},  // and the word after the 16.16 place
            {180, 4, 0x02808080},
            {2, 1, 0x2E},
            {11, 1, 0x34},
            {8, 1, 1}};
  }
  // The effect at the shot's place p moving with its velocity v: class
  // 0x85, flags 1, the subtype and direction word.
  static fields effect_fields(const int32_t p[3], const int32_t v[3], uint32_t subtype,
                              uint32_t direction) {
    return {{0, 1, 1},
            {2, 1, 0x85},
            {3, 1, subtype},
            {28, 2, uint32_t(p[0]) & 0xFFFF},
            {30, 2, uint32_t(p[1]) & 0xFFFF},
            {32, 2, uint32_t(p[2]) & 0xFFFF},
            {48, 2, uint32_t(v[0]) & 0xFFFF},
            {50, 2, uint32_t(v[1]) & 0xFFFF},
            {52, 2, uint32_t(v[2]) & 0xFFFF},
            {64, 4, direction}};
  }
  // The first frame of shot(variant), stated, with its velocity and place.
  void expect_first_frame(uint32_t variant, const int32_t v[3], const int32_t p[3]) {
    expect_calls(first_frame_calls(variant));
    expect_effect(kShot, first_frame(variant, v, p));
    // The muzzle effect (kind 0): the heading 0x1234 + 3072 for 0x41, + 1024
    // else; the 0x40 forms' subtypes from 16.
    const uint32_t direction = variant == 0x41 ? 0xE34 : variant == 0x42 ? 0xFFFF : 0x634;
    expect_effect(kEffect, effect_fields(p, v, (variant & 0x40) ? 16 : 0, direction));
  }

  const shot_copy& copy;
  const uint32_t kInit, kMain, kRegister, kFxSpawn;
  std::deque<uint32_t> rands;
  std::vector<int32_t> angles;
  int32_t direction[3] = {4096, -2048, -4095};
  uint32_t camera_pitch = 100;
  uint32_t class_while_binding = 0;
  uint32_t effect = kEffect;
  uint32_t struck = 0;
};

// The spread: level 0 -4 + 2 (r & 3), level 1 -8 + 2 (r & 7), other levels
// -16 + 2 (r & 15), one draw for the pitch, one for the heading (12 bits);
// the player's form takes the event camera's pitch, the 0x40 form its +102
// with the level-1 spread.
TEST_P(StageShotTest, TheSpreadFollowsTheLevelAndTheForm) {
  const struct {
    uint32_t variant, level, pitch_draw, heading_draw;
    int32_t ax, ay;
  } cases[] = {
      {0x03, 0, 0x13, 0x12, 102, 564}, {0x03, 1, 0x0F, 0x08, 106, 556},
      {0x03, 2, 0x1F, 0x01, 114, 550}, {0x03, 255, 0x00, 0x0F, 84, 578},
      {0x41, 0, 0x0F, 0x07, -294, 570},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.variant << " level " << c.level);
    shot(c.variant);
    poke8(kSpreadLevel, c.level);
    poke8(kSpeedLevel, 0);
    rands = {c.pitch_draw, c.heading_draw};
    const int32_t v[3] = {25600, -12800, -25593};
    const int32_t p[3] = {(c.variant & 0x40) ? 1175 : 1000, (c.variant & 0x40) ? -138 : -50,
                          (c.variant & 0x40) ? 1825 : 2000};
    expect_first_frame(c.variant, v, p);
    call(kInit, kShot);
    EXPECT_EQ(angles, (std::vector<int32_t>{c.ax, c.ay, 0}));
  }
}

// Speed level above 2: 15/2 of the direction (120 a frame), else 25/4
// (100), truncated; the 0x40 form always 25/4, its start pushed 448/256 of
// a frame's flight ahead.
TEST_P(StageShotTest, TheSpeedFollowsTheLevelAndTheFixedFormStartsAhead) {
  const struct {
    uint32_t variant;
    int32_t level;
    int32_t vx, vy, vz;
    int32_t x, y, z;
  } cases[] = {
      {0x03, 3, 30720, -15360, -30712, 1000, -50, 2000},
      {0x03, 2, 25600, -12800, -25593, 1000, -50, 2000},
      {0x03, -1, 25600, -12800, -25593, 1000, -50, 2000},
      {0x40, 3, 25600, -12800, -25593, 1175, -138, 1825},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.variant << " level " << c.level);
    shot(c.variant);
    poke8(kSpeedLevel, uint32_t(c.level));
    const int32_t v[3] = {c.vx, c.vy, c.vz}, p[3] = {c.x, c.y, c.z};
    expect_first_frame(c.variant, v, p);
    call(kInit, kShot);
  }
}

// The rest of the first frame: data word, cleared hit record and stop
// request, flags, class 0x82 while the model is bound then 0x2E, the
// range's low byte, mode 1, the muzzle effect, one segment and sound 288.
TEST_P(StageShotTest, TheFirstFrameArmsTheShot) {
  poke8(kSpeedLevel, 0);
  const int32_t v[3] = {25600, -12800, -25593}, p[3] = {1000, -50, 2000};
  expect_first_frame(0x03, v, p);
  call(kInit, kShot);
  EXPECT_EQ(class_while_binding, 0x82u);
}

// A later frame: a struck target or the map (the hit test's answer) or a
// stop request ends it with an impact (released to its form's pool); a
// range of 0 ends it without one; else it flies a step and registers.
TEST_P(StageShotTest, TheShotEndsOnAHitAStopOrItsRange) {
  const struct {
    uint32_t variant, struck, stop, range;
    const char* release;
    bool impact;
  } cases[] = {
      {0x03, 0x7FFF, 0, 5, "func_80031930", true},
      {0x41, 1, 0, 5, "func_800318D8", true},
      {0x03, 0, 1, 5, "func_80031930", true},
      {0x40, 0, 0, 0, "func_800318D8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.variant);
    shot(c.variant);
    poke8(kShot + 11, c.range);
    poke16(kShot + 124, c.stop);
    struck = c.struck;
    calls expected = {{"func_80037694", {kShot, 0}}, {c.release, {kShot}}};
    if (c.impact) {
      // Released with an impact (kind 1) at the shot's place and velocity.
      expected.push_back({"func_80031618", {}});
      expect_effect(kShot, {});
      const int32_t place[3] = {1000, -50, 2000}, velocity[3] = {300, -200, 100};
      expect_effect(kEffect, effect_fields(place, velocity, c.variant == 0x03 ? 1 : 17,
                                           c.variant == 0x41 ? 0xE34 : 0x634));
    } else {
      // The previous place taken (both forms, each with the bytes after
      // it), the range counted past 0, released quietly.
      expect_effect(kShot, {{44, 2, 1000},
                            {46, 2, uint32_t(-50) & 0xFFFF},
                            {48, 2, 2000},
                            {50, 2, peek16(kShot + 26)},
                            {52, 4, 1000u << 16},
                            {56, 4, uint32_t(-50) << 16},
                            {60, 4, 2000u << 16},
                            {64, 4, peek32(kShot + 40)},
                            {11, 1, 0xFF}});
      expect_effect(kEffect, 72, {});
    }
    expect_calls(expected);
    call(kMain, kShot);
  }
  // A frame of flight: the previous place, a frame less, the 16.16 place by
  // 256 x the velocity, the halfwords and their copy, the segment.
  shot(0x03);
  struck = 0;
  poke8(kShot + 11, 1);
  poke16(kShot + 124, 0);
  poke16(kShot + 68, 256);
  poke16(kShot + 70, uint32_t(-128));
  poke16(kShot + 72, 512);
  calls expected = {{"func_80037694", {kShot, 0}}};
  for (const auto& c : segment_calls(0x4000, 0x8001000)) expected.push_back(c);
  expect_calls(expected);
  const uint32_t y16 = (uint32_t(-50) << 16) - 128 * 256;
  expect_effect(kShot, {{44, 2, 1000},
                        {46, 2, uint32_t(-50) & 0xFFFF},
                        {48, 2, 2000},
                        {50, 2, peek16(kShot + 26)},
                        {52, 4, 1000u << 16},
                        {56, 4, uint32_t(-50) << 16},
                        {60, 4, 2000u << 16},
                        {64, 4, peek32(kShot + 40)},
                        {11, 1, 0},
                        {28, 4, (1000u << 16) + 256 * 256},
                        {32, 4, y16},
                        {36, 4, (2002u << 16)},
                        {20, 2, 1001},
                        {22, 2, y16 >> 16},
                        {24, 2, 2002},
                        {172, 2, 1001},
                        {174, 2, y16 >> 16},
                        {176, 2, 2002}});
  call(kMain, kShot);
  EXPECT_EQ(peek_s16(kShot + 22), -51);
  EXPECT_EQ(peek_s16(kShot + 24), 2002);
}

// The segment: from the point a frame ahead (2 x current - previous) to the
// current one; the 0x40 form 0xA000 and 0x8000005, the player's form 0x6000
// with +12 set (else 0x4000) and the weapon's damage | 0x8000000 only with
// 0x800B5321 set (else 0x8001000).
TEST_P(StageShotTest, TheSegmentCarriesTheFormsFlagsAndHitWord) {
  const struct {
    uint32_t variant, switched, damage_on, flags, hit;
  } cases[] = {
      {0x40, 1, 1, 0xA000, 0x8000005}, {0x03, 1, 1, 0x6000, 0x8000030},
      {0x03, 0, 1, 0x4000, 0x8000030}, {0x03, 0, 0, 0x4000, 0x8001000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.variant << " " << c.switched << c.damage_on);
    shot(c.variant);
    poke8(kShot + 12, c.switched);
    poke8(kDamageOn, c.damage_on);
    poke16(kShot + 20, 100);
    poke16(kShot + 22, uint32_t(-20));
    poke16(kShot + 24, 300);
    poke16(kShot + 44, 90);
    poke16(kShot + 46, uint32_t(-25));
    poke16(kShot + 48, 310);
    std::vector<int32_t> front;
    answer_import("func_8003430C", [this, &front](const port_test::import_call& a) {
      front = {peek_s16(a.args[0]), peek_s16(a.args[0] + 2), peek_s16(a.args[0] + 4)};
      return 0u;
    });
    expect_calls(segment_calls(c.flags, c.hit));
    expect_effect(kShot, {});
    call(kRegister, kShot);
    EXPECT_EQ(front, (std::vector<int32_t>{110, -15, 290}));
  }
}

// The effect at the shot, moving with it: 0x42 direction 0xFFFF, 0x41 the
// heading + 3072, 0x40 and the player's variants + 1024 (12 bits); the 0x40
// forms' subtypes 16 on; a full pool gives none.
TEST_P(StageShotTest, TheEffectsDirectionFollowsTheVariant) {
  const struct {
    uint32_t variant, direction, subtype;
  } cases[] = {{0x42, 0xFFFF, 17}, {0x41, 0x600, 17}, {0x40, 0xE00, 17}, {0x02, 0xE00, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    shot(c.variant);
    poke16(kShot + 100, 0xA00);
    poke16(kShot + 20, 7);
    poke16(kShot + 22, 8);
    poke16(kShot + 24, 9);
    poke16(kShot + 68, 10);
    poke16(kShot + 70, 11);
    poke16(kShot + 72, 12);
    fill_pattern(kEffect, 72);
    const int32_t p[3] = {7, 8, 9}, v[3] = {10, 11, 12};
    expect_calls({{"func_80031618", {}}});
    expect_effect(kShot, {});
    expect_effect(kEffect, effect_fields(p, v, c.subtype, c.direction));
    call(kFxSpawn, kShot, 1);
  }
  shot(0x42);
  effect = 0;
  fill_pattern(kEffect, 72);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kShot, {});
  call(kFxSpawn, kShot, 1);
  EXPECT_TRUE(pattern_except(kEffect, 72, {}));
}

INSTANTIATE_TEST_SUITE_P(Copies, StageShotTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shot_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace stage_shot_test

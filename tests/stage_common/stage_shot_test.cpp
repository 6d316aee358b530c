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

// The first n words of a recorded call.
std::vector<uint32_t> arg_words(const port_test::call_words& c, size_t n) {
  return std::vector<uint32_t>(c.w, c.w + n);
}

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

  // A fresh shot of the variant at (1000, -50, 2000), heading 0x1234,
  // pitch +102 -300, slot 0x61, hit class bit 5.
  void shot(uint32_t variant) {
    fill(kShot, 268, 0x55);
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
    poke16(kShot + 100, 0x1234);
    poke16(kShot + 102, uint32_t(-300));
    fill(kEffect, 72, 0);
    import_calls.clear();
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
    rands = {c.pitch_draw, c.heading_draw};
    call(kInit, kShot);
    EXPECT_TRUE(rands.empty());
    EXPECT_EQ(angles, (std::vector<int32_t>{c.ax, c.ay, 0}));
    const bool fixed = c.variant & 0x40;
    EXPECT_EQ(calls_of("func_80039B80").size(), fixed ? 0u : 1u);
    const auto mask = calls_of("func_800354E0");
    ASSERT_EQ(mask.size(), fixed ? 0u : 1u);
    if (!fixed) {
      EXPECT_EQ(mask[0].args[0], 5u);
    }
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
    call(kInit, kShot);
    EXPECT_EQ(peek_s16(kShot + 68), c.vx);
    EXPECT_EQ(peek_s16(kShot + 70), c.vy);
    EXPECT_EQ(peek_s16(kShot + 72), c.vz);
    for (uint32_t at : {20u, 172u, 44u}) {
      EXPECT_EQ(peek_s16(kShot + at), c.x) << at;
      EXPECT_EQ(peek_s16(kShot + at + 2), c.y) << at;
      EXPECT_EQ(peek_s16(kShot + at + 4), c.z) << at;
    }
    EXPECT_EQ(peek32(kShot + 52), peek32(kShot + 28));
  }
}

// The rest of the first frame: data word, cleared hit record and stop
// request, flags, class 0x82 while the model is bound then 0x2E, the
// range's low byte, mode 1, the muzzle effect, one segment and sound 288.
TEST_P(StageShotTest, TheFirstFrameArmsTheShot) {
  call(kInit, kShot);
  EXPECT_EQ(peek32(kShot + 120), copy.data_word);
  EXPECT_EQ(peek32(kShot + 196), 0u);
  EXPECT_EQ(peek32(kShot + 200), 0u);
  EXPECT_EQ(peek16(kShot + 124), 0u);
  EXPECT_EQ(peek16(kShot + 80), 0u);
  EXPECT_EQ(peek32(kShot + 76), 0u);
  EXPECT_EQ(peek8(kShot + 0), 0x07u);
  EXPECT_EQ(peek8(kShot + 6), 0x21u);
  EXPECT_EQ(peek32(kShot + 180), 0x02808080u);
  EXPECT_EQ(class_while_binding, 0x82u);
  EXPECT_EQ(peek8(kShot + 2), 0x2Eu);
  EXPECT_EQ(peek8(kShot + 11), 0x34u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek8(kEffect + 2), 0x85u);
  EXPECT_EQ(peek8(kEffect + 3), 0u);
  EXPECT_EQ(calls_of("func_8003430C").size(), 1u);
  const auto sound = calls_of("Sound_call2");
  ASSERT_EQ(sound.size(), 1u);
  EXPECT_EQ(arg_words(sound[0].args, 2), (std::vector<uint32_t>{288, kShot + 20}));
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
    call(kMain, kShot);
    const auto freed = calls_of(c.release);
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].args[0], kShot);
    EXPECT_EQ(calls_of("func_80031618").size(), c.impact ? 1u : 0u);
    if (c.impact) {
      EXPECT_EQ(peek8(kEffect + 3), 17u - (c.variant == 0x03 ? 16u : 0u));
    }
    EXPECT_TRUE(calls_of("func_8003430C").empty());
  }
  shot(0x03);
  struck = 0;
  poke8(kShot + 11, 1);
  poke16(kShot + 124, 0);
  poke16(kShot + 20, 1000);
  poke16(kShot + 68, 256);
  poke16(kShot + 70, uint32_t(-128));
  poke16(kShot + 72, 0);
  call(kMain, kShot);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek32(kShot + 28), (1000u << 16) + 256 * 256);
  EXPECT_EQ(peek_s16(kShot + 20), 1001);
  EXPECT_EQ(peek_s16(kShot + 172), 1001);
  EXPECT_EQ(peek_s16(kShot + 22), -51);
  EXPECT_EQ(peek_s16(kShot + 44), 1000);
  EXPECT_EQ(calls_of("func_8003430C").size(), 1u);
  EXPECT_TRUE(calls_of("func_80031930").empty());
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
    call(kRegister, kShot);
    const auto seg = calls_of("func_8003430C");
    ASSERT_EQ(seg.size(), 1u);
    EXPECT_EQ(front, (std::vector<int32_t>{110, -15, 290}));
    const std::vector<uint32_t> rest(seg[0].args.w + 1, seg[0].args.w + 11);
    EXPECT_EQ(rest, (std::vector<uint32_t>{32, kShot + 20, 32, 512, c.flags, 0x61, kShot + 196,
                                           c.hit, 0, 128}));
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
    call(kFxSpawn, kShot, 1);
    EXPECT_EQ(peek8(kEffect + 0), 1u);
    EXPECT_EQ(peek8(kEffect + 2), 0x85u);
    EXPECT_EQ(peek8(kEffect + 3), c.subtype);
    EXPECT_EQ(peek32(kEffect + 64), c.direction);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(peek16(kEffect + 28 + 2 * i), 7 + i);
      EXPECT_EQ(peek16(kEffect + 48 + 2 * i), 10 + i);
    }
  }
  shot(0x42);
  effect = 0;
  call(kFxSpawn, kShot, 1);
  EXPECT_EQ(peek8(kEffect + 2), 0u);
}

INSTANTIATE_TEST_SUITE_P(Copies, StageShotTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shot_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace stage_shot_test

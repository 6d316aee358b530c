// Stage 0E's three-switch puzzle: the lamps' glow and 132-frame blink by
// their numbers; the curtains' save and restore under flag 1581, their hum,
// slide and dark frames, the variant-2 map switch and the facing edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_lamps_test {

constexpr uint32_t kLampInit = 0x8010BCDC, kLampMain = 0x8010BD90;
constexpr uint32_t kLampSubStates = 0x801106BC;
constexpr uint32_t kCurtainInit = 0x8010BFB4, kCurtainMain = 0x8010C1C0;
constexpr uint32_t kWork = 0x800BF118 + 80 * 5;
// The curtain's model, in free RAM: record -> model -> vertices; its
// sixteen 12-byte quads.
constexpr uint32_t kModelRecord = 0x801F2000, kModel = 0x801F2100, kVertices = 0x801F2200;
constexpr uint32_t kQuads = 0x801F2400;
constexpr uint32_t kUvSave = 0x80110CF4, kHeightSave = 0x80110F42;
constexpr uint32_t kPlayerX = 0x800B51C4;

struct switch_call {
  int32_t x, y, z;
  uint32_t grid, data;
  bool operator==(const switch_call&) const = default;
};

class St0eLampsTest : public st0e_fixture::St0eTest {
 protected:
  St0eLampsTest() {
    record({"func_8002F9C4", "ScaleMatrix", "Sound_call2", "func_80048C60", "func_8003AC24"});
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flag(c.args[0]) ? 1u : 0u;
    });
    answer_import("Sce_flag_on", [this](const port_test::import_call& c) {
      also_writes(kFlagBytes + c.args[0] / 8, 1);  // the flag byte this stand-in sets
      set_flag(c.args[0]);
      return 0u;
    });
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      facings.push_back(peek_s16(c.args[0] + 2));
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 3u; });
    answer_import("func_8002D22C", [](const port_test::import_call& c) {
      return kQuads + 12 * (c.args[1] - 0x10000);
    });
    answer_import("func_8002D27C", [this](const port_test::import_call& c) {
      for (uint32_t b = 0; b < 8; ++b) poke8(kQuads + 12 * (c.args[1] - 0x10000) + b, peek8(c.args[2] + b));
      return 0u;
    });
    answer_import("func_80048D08", [this](const port_test::import_call& c) {
      switches.push_back({peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4),
                          c.args[0], 0});
      return 91u;
    });
    answer_import("func_8003AC9C", [this](const port_test::import_call& c) {
      if (!switches.empty()) switches.back().data = c.args[1];
      return 0u;
    });
    put_words(kLampSubStates, {0x8010BE24, 0x8010BF34});
    // The curtain's save tables in the stage data (four variant rows: 128
    // bytes of quad (u, v) pairs, 50 bytes of vertex heights), its model's
    // sixteen 12-byte quads (the quad stand-in writes them for it) and its
    // 25 vertices.
    also_writes(kUvSave, 4 * 128);
    also_writes(kHeightSave, 4 * 50);
    also_writes(kQuads, 16 * 12);
    also_writes(kVertices, 25 * 8);
    poke32(kModelRecord + 112, kModel);
    poke32(kModel + 36, kVertices);
  }
  uint32_t lamp(uint32_t number) {
    fill(kWork, 80, 0);
    poke8(kWork, 1);
    poke8(kWork + 5, number);
    call(kLampInit, kWork);
    return kWork;
  }
  // A curtain whose model's quads hold u = 10 + i, v = 100 + i and whose
  // vertices lie at y = -50 - k.
  uint32_t curtain(uint32_t variant) {
    fill(kWork, 80, 0);
    poke8(kWork, 1);
    poke8(kWork + 3, variant);
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 20, kModelRecord);
      return 1u;
    });
    for (uint32_t i = 0; i < 16; ++i)
      for (uint32_t b = 0; b < 8; ++b) poke8(kQuads + 12 * i + b, (b & 1) ? 100 + i : 10 + i);
    for (uint32_t k = 0; k < 25; ++k) poke16(kVertices + 8 * k + 2, uint32_t(-50 - int32_t(k)));
    call(kCurtainInit, kWork);
    return kWork;
  }
  std::vector<int32_t> facings;
  std::vector<switch_call> switches;
};

TEST_F(St0eLampsTest, LampWhoseFlagIsSetAtSetUpGlowsAtOnce) {
  set_flag(1541);
  const uint32_t w = lamp(0);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek32(w + 64), 0x2C108010u);
  EXPECT_EQ(peek16(w + 52), 1541u);
}

TEST_F(St0eLampsTest, LampNumbersSelectFlagAndColourAndAbove1ActAs2) {
  const struct {
    uint32_t number, flag, lit;
  } cases[] = {{0, 1541, 0x2C108010},
               {1, 1542, 0x2C108080},
               {2, 1540, 0x2C101080},
               {7, 1540, 0x2C101080},
               {255, 1540, 0x2C101080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const uint32_t w = lamp(c.number);
    EXPECT_EQ(peek16(w + 52), c.flag);
    EXPECT_EQ(peek32(w + 64), c.lit) << "the set-up frame starts a lit phase";
  }
}

TEST_F(St0eLampsTest, LampBlinksLitFor3FramesAndDarkFor129) {
  const uint32_t w = lamp(1);
  std::vector<bool> lit{peek32(w + 64) == 0x2C108080u};
  for (int frame = 1; frame <= 132; ++frame) {
    call(kLampMain, w);
    lit.push_back(peek32(w + 64) == 0x2C108080u);
  }
  for (int frame = 0; frame <= 132; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(lit[frame], frame < 3 || frame == 132);
  }
  EXPECT_EQ(args_of("ScaleMatrix", 0).size(), 133u);
}

TEST_F(St0eLampsTest, LampLeavingTheLitStateKeepsItsColourForThatFrame) {
  set_flag(1540);
  const uint32_t w = lamp(2);
  call(kLampMain, w);
  set_flag(1540, false);
  call(kLampMain, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek32(w + 64), 0x2C101080u);
  for (int frame = 1; frame <= 3; ++frame) call(kLampMain, w);
  EXPECT_EQ(peek32(w + 64), 0x2C101080u) << "a lit phase of 3 frames";
  call(kLampMain, w);
  EXPECT_EQ(peek32(w + 64), 0x2C808080u);
}

TEST_F(St0eLampsTest, CurtainRestoresItsRowOnlyOnceFlag1581IsSet) {
  // The stage data's save row of variant 2 from an earlier visit.
  for (uint32_t b = 0; b < 128; ++b) poke8(kUvSave + 2 * 128 + b, 0x40);
  curtain(2);
  EXPECT_TRUE(calls_of("func_8002D27C").empty()) << "1581 clear: no restore";
  EXPECT_FALSE(flag(1581));
  EXPECT_EQ(peek8(kUvSave + 2 * 128), 10u) << "saved from the model";
  EXPECT_EQ(peek8(kUvSave + 2 * 128 + 15 * 8 + 1), 115u);
  EXPECT_EQ(peek_s16(kHeightSave + 2 * 50 + 2 * 24), -74);

  curtain(3);
  EXPECT_TRUE(flag(1581)) << "the variant-3 curtain sets it";
  EXPECT_TRUE(calls_of("func_8002D27C").empty());

  for (uint32_t b = 0; b < 128; ++b) poke8(kUvSave + 1 * 128 + b, 0x33);
  import_calls.clear();
  curtain(1);
  EXPECT_EQ(calls_of("func_8002D27C").size(), 16u);
  EXPECT_EQ(peek8(kUvSave + 1 * 128), 0x33u) << "restored, then saved again";
  EXPECT_EQ(peek8(kQuads), 0x33u);
}

TEST_F(St0eLampsTest, CurtainSlidesFromItsVariantsPhaseAndWrapsAt64) {
  const struct {
    uint32_t variant, first_phase, v_shift;
  } cases[] = {{1, 2, 0}, {2, 18, 16}, {3, 34, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    set_flag(1540, false);
    set_flag(1541, false);
    set_flag(1542, false);
    const uint32_t w = curtain(c.variant);
    call(kCurtainMain, w);
    EXPECT_EQ(peek8(w + 10), c.first_phase);
    EXPECT_EQ(peek32(w + 64), 0x02808080u);
    EXPECT_EQ(peek8(kQuads + 12 * 3 + 2), 13 + c.first_phase) << "u + phase";
    EXPECT_EQ(peek8(kQuads + 12 * 3 + 3), 103 - c.v_shift) << "v - shift";
    EXPECT_EQ(peek_s16(kVertices + 8 * 4 + 2), -54 - 3 + 4) << "quivers by rand & 7";
  }
  const uint32_t w = curtain(1);
  poke8(w + 10, 60);
  call(kCurtainMain, w);
  EXPECT_EQ(peek8(w + 10), 62u);
  call(kCurtainMain, w);
  EXPECT_EQ(peek8(w + 10), 0u);
}

TEST_F(St0eLampsTest, CurtainHumsEvery24AliveFramesAndGoesDarkUnderItsFlag) {
  const uint32_t w = curtain(3);
  for (int frame = 1; frame <= 23; ++frame) call(kCurtainMain, w);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  call(kCurtainMain, w);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{282});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{w + 56});
  for (int frame = 1; frame <= 10; ++frame) call(kCurtainMain, w);
  set_flag(1541);
  const uint32_t phase = peek8(w + 10);
  call(kCurtainMain, w);
  EXPECT_EQ(peek32(w + 64), 0x02000000u);
  EXPECT_EQ(peek8(w + 11), 0u);
  EXPECT_EQ(peek8(w + 10), phase) << "still while dark";
  set_flag(1541, false);
  import_calls.clear();
  for (int frame = 1; frame <= 23; ++frame) call(kCurtainMain, w);
  EXPECT_TRUE(calls_of("Sound_call2").empty()) << "the counter restarted";
  call(kCurtainMain, w);
  EXPECT_EQ(calls_of("Sound_call2").size(), 1u);
}

TEST_F(St0eLampsTest, Variant2SwitchesTheMapOnlyWhileAllThreeFlagsAreSet) {
  const uint32_t w = curtain(2);
  set_flag(1542);
  call(kCurtainMain, w);
  EXPECT_TRUE(switches.empty()) << "only its own flag";
  set_flag(1540);
  set_flag(1541);
  call(kCurtainMain, w);
  call(kCurtainMain, w);
  EXPECT_EQ(switches, (std::vector<switch_call>{{-8448, -3201, 5376, 0, 0x70202}}));
  EXPECT_EQ(peek32(w + 52), 1u);
  set_flag(1540, false);
  call(kCurtainMain, w);
  EXPECT_EQ(switches.back(), (switch_call{-8448, -3201, 5376, 0, 0x71202}));
  EXPECT_EQ(peek32(w + 52), 0u);
  EXPECT_EQ(switches.size(), 2u);
  // Other variants never switch.
  switches.clear();
  set_flag(1540);
  const uint32_t v3 = curtain(3);
  call(kCurtainMain, v3);
  EXPECT_TRUE(switches.empty());
}

TEST_F(St0eLampsTest, CurtainFacesHalfRoundFromPlayerXMinus8479) {
  const struct {
    int32_t x, facing;
  } cases[] = {{-8479, 2048}, {-8480, 0}, {0, 2048}};
  const uint32_t w = curtain(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    facings.clear();
    poke16(kPlayerX, uint32_t(c.x));
    call(kCurtainMain, w);
    EXPECT_EQ(facings, std::vector<int32_t>{c.facing});
  }
}

}  // namespace st0e_lamps_test

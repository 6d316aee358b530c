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
constexpr uint32_t kLampBlink = 0x8010BE24, kLampLit = 0x8010BF34;
constexpr uint32_t kDataIdWord = 0x80110698;
// What the curtain's set-up reads: the id of its stage data block, the
// block's address, the map record under it and that record's data word.
constexpr uint32_t kDataId = 0x00A70011, kDataBlock = 0x801F3000;
constexpr uint32_t kMapRecord = 5, kMapRecords = 0x8015C000, kMapData = 0x00C0FFEE;

using port_test::any_word;
using port_test::expected_call;

struct switch_call {
  int32_t x, y, z;
  uint32_t grid, data;
  bool operator==(const switch_call&) const = default;
};

class St0eLampsTest : public st0e_fixture::St0eTest {
 protected:
  using field = field_value;
  St0eLampsTest() {
    record({"func_8002F9C4", "ScaleMatrix", "Sound_call2"});
    record({"func_80048C60"}, kMapRecord);
    record({"func_8003AC24"}, kDataBlock);
    poke32(kDataIdWord, kDataId);
    poke32(kMapRecords + 12 * kMapRecord + 8, kMapData);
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
  // The frame's calls: the behaviour routine, then the matrix from the
  // angles +44 into +24 and its scale by the vector (512, 512, 512) on the
  // stack.
  static std::vector<expected_call> lamp_calls(uint32_t sub_state_routine) {
    return {{sub_state_routine, {kWork}},
            {"RotMatrixYXZ", {kWork + 44, kWork + 24}},
            {"ScaleMatrix", {kWork + 24, any_word}}};
  }
  void lamp_frame(uint32_t sub_state_routine, std::vector<field> fields) {
    expect_calls(lamp_calls(sub_state_routine));
    expect_effect(kWork, std::move(fields));
    call(kLampMain, kWork);
  }
  // A lamp set up with its flag `flag` (set or clear) and lit colour: the
  // identity matrix, the flags 0x06, the model bound without a variant, then
  // the same frame's blink step (lit at once, or the first lit phase).
  uint32_t lamp(uint32_t number, uint32_t flag, uint32_t lit_colour) {
    // Over what its slot held, as the allocator hands it out (state 0) and
    // the placement leaves it: flags 1, its number in +5.
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    poke8(kWork + 5, number);
    std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, 0}}};
    for (const auto& c : lamp_calls(kLampBlink)) calls.push_back(c);
    expect_calls(calls);
    std::vector<field> fields = {{0, 1, 7},     {8, 1, 1},          {24, 2, 4096}, {26, 4, 0},
                                 {30, 2, 0},    {32, 2, 4096},      {34, 4, 0},    {38, 2, 0},
                                 {40, 2, 4096}, {42, 2, 0},         {44, 4, 0},    {48, 4, 0},
                                 {52, 2, flag}, {54, 2, 0},         {64, 4, lit_colour}};
    if (this->flag(flag)) {
      fields.push_back({9, 1, 1});  // lit from the next frame
      fields.push_back({10, 2, 0});
    } else {
      fields.push_back({9, 1, 0});
      fields.push_back({10, 1, 1});  // the lit phase of 3 frames
      fields.push_back({11, 1, 2});
    }
    expect_effect(kWork, fields);
    call(kLampInit, kWork);
    return kWork;
  }
  // A curtain whose model's quads hold u = 10 + i, v = 100 + i and whose
  // vertices lie at y = -50 - k.
  uint32_t curtain(uint32_t variant) {
    // Over what its slot held, as the allocator hands it out (state 0) and
    // the placement leaves it: flags 1, the variant.
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    poke8(kWork + 3, variant);
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 20, kModelRecord);
      return 1u;
    });
    for (uint32_t i = 0; i < 16; ++i)
      for (uint32_t b = 0; b < 8; ++b) poke8(kQuads + 12 * i + b, (b & 1) ? 100 + i : 10 + i);
    for (uint32_t k = 0; k < 25; ++k) poke16(kVertices + 8 * k + 2, uint32_t(-50 - int32_t(k)));
    // The model of the variant; flag 1581 read, and when set the row of
    // saved (u, v) restored onto the sixteen quads; the variant-3 curtain
    // sets 1581; the quads saved; the map record under the position and the
    // data block by its id.
    std::vector<expected_call> calls = {{"func_8002F9C4", {kWork, kWork + 3}},
                                        {"Sce_flag_test", {1581}}};
    if (flag(1581))
      for (uint32_t i = 0; i < 16; ++i)
        calls.push_back(
            {"func_8002D27C", {kModelRecord, 0x10000 + i, kUvSave + 128 * variant + 8 * i}});
    if (variant == 3) calls.push_back({"Sce_flag_on", {1581}});
    for (uint32_t i = 0; i < 16; ++i)
      calls.push_back({"func_8002D22C", {kModelRecord, 0x10000 + i}});
    calls.push_back({"func_80048C60", {kWork + 56}});
    calls.push_back({"func_8003AC24", {kDataId}});
    expect_calls(calls);
    // The quads restored from the variant's saved row while 1581 is set,
    // the row saved from them and the vertices' heights saved; the
    // variant-3 curtain's flag 1581.
    std::vector<field> quads, uv_row, heights;
    for (uint32_t i = 0; i < 16; ++i)
      for (uint32_t b = 0; b < 8; ++b) {
        const uint32_t saved = peek8(kUvSave + 128 * variant + 8 * i + b);
        const uint32_t now = flag(1581) ? saved : peek8(kQuads + 12 * i + b);
        quads.push_back({12 * i + b, 1, now});
        uv_row.push_back({128 * variant + 8 * i + b, 1, now});
      }
    for (uint32_t k = 0; k < 25; ++k) heights.push_back({50 * variant + 2 * k, 2, peek16(kVertices + 8 * k + 2)});
    expect_effect(kQuads, 16 * 12, quads);
    expect_effect(kUvSave, 4 * 128, uv_row);
    expect_effect(kHeightSave, 4 * 50, heights);
    expect_effect(kVertices, 25 * 8, {});
    if (variant == 3) {
      constexpr uint32_t kFlag1581 = 0x800BE378 + 1581 / 8;
      expect_effect(kFlag1581, 1, {{0, 1, peek8(kFlag1581) | 0x04u}});
    }
    expect_effect(kWork, {{0, 1, 7},
                          {8, 2, 1},  // state 1, +9 = 0
                          {10, 1, variant * 16 - 16},
                          {11, 1, 0},
                          {12, 4, kMapData},
                          {20, 4, kModelRecord},  // the binding stand-in's
                          {44, 4, kDataBlock},
                          {48, 2, 1024},
                          {50, 2, 0},
                          {52, 4, 0},
                          {64, 4, 0x02808080},
                          {68, 4, kMapRecord}});
    call(kCurtainInit, kWork);
    return kWork;
  }
  // The puzzle's three flags read in turn up to the first clear one (the
  // variant-2 curtain's test of all three).
  std::vector<expected_call> puzzle_reads() {
    std::vector<expected_call> out;
    for (uint32_t f : {1540u, 1541u, 1542u}) {
      out.push_back({"Sce_flag_test", {f}});
      if (!flag(f)) break;
    }
    return out;
  }
  static void append(std::vector<expected_call>& to, const std::vector<expected_call>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  // One alive frame of the curtain (its own flag `flag` clear; the
  // variant-2 curtain, flag 1542, first reads the puzzle's flags): the hum
  // when the counter reaches 24, the sixteen slid quads from a buffer on the
  // stack, one rand per vertex, then the facing into the matrix +24.
  void alive_frame(uint32_t flag, uint32_t phase, uint32_t hum_count, uint32_t hum = 0) {
    EXPECT_FALSE(this->flag(flag));
    std::vector<expected_call> calls;
    if (flag == 1542) append(calls, puzzle_reads());
    calls.push_back({"Sce_flag_test", {flag}});
    if (hum) calls.push_back({"Sound_call2", {hum, kWork + 56}});
    for (uint32_t i = 0; i < 16; ++i)
      calls.push_back({"func_8002D27C", {kModelRecord, 0x10000 + i, any_word}});
    for (uint32_t k = 0; k < 25; ++k) calls.push_back({"rand"});
    calls.push_back({"RotMatrixYXZ", {any_word, kWork + 24}});
    expect_calls(calls);
    expect_effect(kWork, {{10, 1, phase}, {11, 1, hum_count}, {64, 4, 0x02808080}});
    // The quads slid from the saved row: u + the phase, v - the variant's
    // shift; each vertex at its saved height - (rand & 7) + 4 (rand 3).
    const uint32_t v = peek8(kWork + 3), shift = v * 16 - 16;
    std::vector<field> quads, vertices;
    for (uint32_t i = 0; i < 16; ++i)
      for (uint32_t b = 0; b < 8; ++b) {
        const uint32_t saved = peek8(kUvSave + 128 * v + 8 * i + b);
        quads.push_back({12 * i + b, 1, (b & 1 ? saved - shift : saved + phase) & 0xFF});
      }
    for (uint32_t k = 0; k < 25; ++k)
      vertices.push_back({8 * k + 2, 2, uint32_t(peek_s16(kHeightSave + 50 * v + 2 * k) - 3 + 4) & 0xFFFF});
    expect_effect(kQuads, 16 * 12, quads);
    expect_effect(kVertices, 25 * 8, vertices);
    call(kCurtainMain, kWork);
  }
  // One dark frame (its own flag `flag` set): the colour 0, the hum
  // counter reset, and for the variant-2 curtain (flag 1542) the puzzle's
  // flags read before its own and again in the dark step, the map record
  // switched back (0x71202) before or switched (0x70202) after them; `map`
  // the data block it gets, or 0.
  void dark_frame(uint32_t flag, std::vector<field> fields, uint32_t map = 0) {
    EXPECT_TRUE(this->flag(flag));
    const std::vector<expected_call> switched = {{"func_80048D08", {0, any_word}},
                                                 {"func_8003AC9C", {91, map}}};
    std::vector<expected_call> calls;
    if (flag == 1542) append(calls, puzzle_reads());
    if (map == 0x71202) append(calls, switched);
    calls.push_back({"Sce_flag_test", {flag}});
    if (flag == 1542) append(calls, puzzle_reads());
    if (map == 0x70202) append(calls, switched);
    calls.push_back({"RotMatrixYXZ", {any_word, kWork + 24}});
    expect_calls(calls);
    fields.push_back({64, 4, 0x02000000});
    fields.push_back({11, 1, 0});
    expect_effect(kWork, fields);
    expect_effect(kQuads, 16 * 12, {});  // the slide and the quiver keep their last values
    expect_effect(kVertices, 25 * 8, {});
    call(kCurtainMain, kWork);
  }
  std::vector<int32_t> facings;
  std::vector<switch_call> switches;
};

TEST_F(St0eLampsTest, LampWhoseFlagIsSetAtSetUpGlowsAtOnce) {
  set_flag(1541);
  const uint32_t w = lamp(0, 1541, 0x2C108010);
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
    const uint32_t w = lamp(c.number, c.flag, c.lit);
    EXPECT_EQ(peek16(w + 52), c.flag);
    EXPECT_EQ(peek32(w + 64), c.lit) << "the set-up frame starts a lit phase";
  }
}

TEST_F(St0eLampsTest, LampBlinksLitFor3FramesAndDarkFor129) {
  const uint32_t w = lamp(1, 1542, 0x2C108080);
  std::vector<bool> lit{peek32(w + 64) == 0x2C108080u};
  for (int frame = 1; frame <= 132; ++frame) {
    SCOPED_TRACE(frame);
    // The timer counts 2, 1, 0 down in the lit phase, then 128 to 0 dark,
    // then the next lit phase.
    if (frame < 3)
      lamp_frame(kLampBlink, {{11, 1, uint32_t(2 - frame)}});
    else if (frame == 3)
      lamp_frame(kLampBlink, {{10, 1, 0}, {11, 1, 128}, {64, 4, 0x2C808080}});
    else if (frame < 132)
      lamp_frame(kLampBlink, {{11, 1, uint32_t(131 - frame)}});
    else
      lamp_frame(kLampBlink, {{10, 1, 1}, {11, 1, 2}, {64, 4, 0x2C108080}});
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
  const uint32_t w = lamp(2, 1540, 0x2C101080);
  lamp_frame(kLampLit, {});
  set_flag(1540, false);
  lamp_frame(kLampLit, {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}});
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek32(w + 64), 0x2C101080u);
  lamp_frame(kLampBlink, {{10, 1, 1}, {11, 1, 2}, {64, 4, 0x2C101080}});
  lamp_frame(kLampBlink, {{11, 1, 1}});
  lamp_frame(kLampBlink, {{11, 1, 0}});
  EXPECT_EQ(peek32(w + 64), 0x2C101080u) << "a lit phase of 3 frames";
  lamp_frame(kLampBlink, {{10, 1, 0}, {11, 1, 128}, {64, 4, 0x2C808080}});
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
    alive_frame(c.variant == 1 ? 1540 : c.variant == 2 ? 1542 : 1541, c.first_phase, 1);
    EXPECT_EQ(peek8(w + 10), c.first_phase);
    EXPECT_EQ(peek32(w + 64), 0x02808080u);
    EXPECT_EQ(peek8(kQuads + 12 * 3 + 2), 13 + c.first_phase) << "u + phase";
    EXPECT_EQ(peek8(kQuads + 12 * 3 + 3), 103 - c.v_shift) << "v - shift";
    EXPECT_EQ(peek_s16(kVertices + 8 * 4 + 2), -54 - 3 + 4) << "quivers by rand & 7";
  }
  const uint32_t w = curtain(1);
  poke8(w + 10, 60);
  alive_frame(1540, 62, 1);
  EXPECT_EQ(peek8(w + 10), 62u);
  alive_frame(1540, 0, 2);
  EXPECT_EQ(peek8(w + 10), 0u);
}

TEST_F(St0eLampsTest, CurtainHumsEvery24AliveFramesAndGoesDarkUnderItsFlag) {
  const uint32_t w = curtain(3);
  // The phase steps by 2 from 32 and wraps at 64.
  uint32_t phase = 32;
  auto next = [&phase] { return phase = (phase + 2) & 63; };
  for (uint32_t frame = 1; frame <= 23; ++frame) alive_frame(1541, next(), frame);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  alive_frame(1541, next(), 0, 282);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{282});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{w + 56});
  for (uint32_t frame = 1; frame <= 10; ++frame) alive_frame(1541, next(), frame);
  set_flag(1541);
  EXPECT_EQ(peek8(w + 10), phase);
  dark_frame(1541, {});
  EXPECT_EQ(peek32(w + 64), 0x02000000u);
  EXPECT_EQ(peek8(w + 11), 0u);
  EXPECT_EQ(peek8(w + 10), phase) << "still while dark";
  set_flag(1541, false);
  import_calls.clear();
  for (uint32_t frame = 1; frame <= 23; ++frame) alive_frame(1541, next(), frame);
  EXPECT_TRUE(calls_of("Sound_call2").empty()) << "the counter restarted";
  alive_frame(1541, next(), 0, 282);
  EXPECT_EQ(calls_of("Sound_call2").size(), 1u);
}

TEST_F(St0eLampsTest, Variant2SwitchesTheMapOnlyWhileAllThreeFlagsAreSet) {
  const uint32_t w = curtain(2);
  set_flag(1542);
  dark_frame(1542, {});
  EXPECT_TRUE(switches.empty()) << "only its own flag";
  set_flag(1540);
  set_flag(1541);
  dark_frame(1542, {{52, 4, 1}}, 0x70202);
  dark_frame(1542, {{52, 4, 1}});
  EXPECT_EQ(switches, (std::vector<switch_call>{{-8448, -3201, 5376, 0, 0x70202}}));
  EXPECT_EQ(peek32(w + 52), 1u);
  set_flag(1540, false);
  // Switched back first, then dark by its own flag 1542.
  dark_frame(1542, {{52, 4, 0}}, 0x71202);
  EXPECT_EQ(switches.back(), (switch_call{-8448, -3201, 5376, 0, 0x71202}));
  EXPECT_EQ(peek32(w + 52), 0u);
  EXPECT_EQ(switches.size(), 2u);
  // Other variants never switch.
  switches.clear();
  set_flag(1540);
  const uint32_t v3 = curtain(3);
  EXPECT_EQ(v3, kWork);
  dark_frame(1541, {});  // its flag 1541 set, the three set: still no switch
  EXPECT_TRUE(switches.empty());
}

TEST_F(St0eLampsTest, CurtainFacesHalfRoundFromPlayerXMinus8479) {
  const struct {
    int32_t x, facing;
  } cases[] = {{-8479, 2048}, {-8480, 0}, {0, 2048}};
  curtain(1);
  uint32_t frame = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    facings.clear();
    poke16(kPlayerX, uint32_t(c.x));
    ++frame;
    alive_frame(1540, 2 * frame, frame);
    EXPECT_EQ(facings, std::vector<int32_t>{c.facing});
  }
}

}  // namespace st0e_lamps_test

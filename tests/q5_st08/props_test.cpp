// Downtown's texture-cell animators, standing mover models, flag shutters
// and grid-mover group keeper as the stage's data reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "port/core/runtime/module.h"
#include "tests/q5_st08/st08_fixture.h"

namespace props_test {

constexpr uint32_t kEve = 0x800A2D08;    // an event work
constexpr uint32_t kWork268 = 0x8009CF88;
constexpr uint32_t kWork80 = 0x800BF118;
constexpr uint32_t kBlock = 0x801E0000;
constexpr uint32_t kQuads = 0x801E1000;
constexpr uint32_t kStripRun = 0x80111B08, kGridRun = 0x80111E3C;

class St08PropsTest : public st08_fixture::St08Test {
 protected:
  St08PropsTest() {
    // The model quads whose texture positions the strips and the grid
    // write (the entries the test's model points at).
    also_writes(kQuads, 40);
    record({"Close_EVE_WORK", "func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68",
            "RotMatrixY", "func_80031A4C", "Sce_flag_test"});
    answer_import("func_8003AC24", [this](const port_test::import_call&) { return block_; });
    answer_import("func_8002DC84", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 8, kQuads);
      return 0u;
    });
    answer_import("func_8002DD1C", [this](const port_test::import_call& c) {
      put_words(c.args[0], {peek32(c.args[1] + 8 * c.args[2]), peek32(c.args[1] + 8 * c.args[2] + 4)});
      return 0u;
    });
    answer_import("func_8002DE04", [this](const port_test::import_call& c) {
      put_words(c.args[0] + 8 * c.args[1], {peek32(c.args[2]), peek32(c.args[2] + 4)});
      return 0u;
    });
    poke8(kEve + 8, 0);  // a new event work's state; the rest keeps the pool's pattern
    fill(kQuads, 40, 0x11);
    fill_pattern(kWork268, 268);
    fill_pattern(kWork80, 80);
  }
  // A channel's change of record: the quad table of the block's entry 0
  // (frame 6 for the strip, 5 for the grid), quad i read and written back.
  static std::vector<port_test::expected_call> quad_calls(uint32_t frame, uint32_t i) {
    return {{"func_8002DC84", {port_test::any_word, kBlock, 0, frame}},
            {"func_8002DD1C", {port_test::any_word, kQuads, i}},
            {"func_8002DE04", {kQuads, i, port_test::any_word}}};
  }
  // The identity matrix at +24 with the vertical scale +32 (the shutters').
  static std::vector<field_value> identity(uint32_t vertical) {
    return {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, vertical},
            {34, 2, 0},    {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}};
  }
  static std::vector<field_value> with(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The eight u, v bytes of quad i of the model quads, the rest of the 40
  // bytes as they were: the whole effect of a frame on them.
  void expect_quad(uint32_t i, const std::vector<uint8_t>& quad) {
    std::vector<field_value> fields;
    for (uint32_t k = 0; k < quad.size(); ++k) fields.push_back({8 * i + k, 1, quad[k]});
    expect_effect(kQuads, 40, fields);
  }
  // The model's turn by its heading and its eighth scale (+140, in 4.12):
  // cosine c and sine s of the heading, scaled by 512 (c, s / 8).
  static std::vector<field_value> mover_matrix(int32_t c, int32_t s) {
    const int32_t m[9] = {c, 0, s, 0, 512, 0, -s, 0, c};
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 9; ++i) out.push_back({140 + 2 * i, 2, uint32_t(m[i]) & 0xFFFF});
    return out;
  }
  uint32_t block_ = kBlock;
};

// ---- texture-cell animators ----

TEST_F(St08PropsTest, MissingBlockReleasesTheAnimatorInState0) {
  block_ = 0;
  for (uint32_t setup : {0x80111A2Cu, 0x80111D60u}) {
    import_calls.clear();
    const bool strip = setup == 0x80111A2Cu;
    expect_calls({{"func_8003AC24", {strip ? 0x40100u : 0x30100u}}, {"Close_EVE_WORK", {kEve}}});
    expect_effect(kEve, {{strip ? 32u : 28u, 4, 0}});  // the block word takes the 0 it found
    call(setup, kEve);
    EXPECT_EQ(peek8(kEve + 8), 0u);
    EXPECT_EQ(args_of("Close_EVE_WORK"), (std::vector<uint32_t>{kEve}));
    EXPECT_EQ(peek32(kQuads), 0x11111111u);
  }
}

TEST_F(St08PropsTest, StripMovesUByCellsOf48AndWrapsItsScript) {
  // Channel 0: (1, 2), (6, 1), end; base u 10, 20, 30, 40.
  put_words(0x80118344, {0x01060201, 0x000000FF});
  put_words(0x80118468, {0x281E140A});
  for (uint32_t i = 1; i < 5; ++i) poke8(0x80118344 + 58 * i + 1, 100);  // the others wait
  put_words(0x8011847C, {0x80111A2C, kStripRun});
  expect_calls({{0x80111A2C, {kEve}}});
  // Running, the block, steps 0 and record 0's frames: 2 and the others' 100.
  expect_effect(kEve, {{8, 1, 1},   {20, 4, 0},   {24, 1, 0},   {25, 1, 2},  {26, 1, 100},
                       {27, 1, 100}, {28, 1, 100}, {29, 1, 100}, {32, 4, kBlock}});
  call(0x801119F0, kEve);  // the dispatcher: set-up
  EXPECT_EQ(peek32(kEve + 32), kBlock);
  EXPECT_EQ(peek8(kEve + 8), 1u);
  EXPECT_EQ(peek8(kEve + 25), 2u);
  const struct {
    std::vector<uint8_t> quad;
    uint32_t step, left;  // channel 0's after the frame
  } frames[] = {
      {{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, 0, 1},  // record 0's cell is not applied
      {{42, 0x11, 52, 0x11, 62, 0x11, 72, 0x11}, 1, 1},          // cell 6: 288 wraps to 32
      {{58, 0x11, 68, 0x11, 78, 0x11, 88, 0x11}, 0, 2},          // back to record 0, cell 1
  };
  uint32_t waiting = 100;
  for (const auto& f : frames) {
    --waiting;
    expect_calls({{kStripRun, {kEve}}});
    expect_effect(kEve, {{20, 1, f.step}, {25, 1, f.left}, {26, 1, waiting}, {27, 1, waiting},
                         {28, 1, waiting}, {29, 1, waiting}});
    expect_quad(0, f.quad);
    call(0x801119F0, kEve);
    EXPECT_EQ(bytes(kQuads, 8), f.quad);
  }
  EXPECT_EQ(bytes(kQuads + 8, 8), std::vector<uint8_t>(8, 0x11)) << "channel 1 waits";
}

TEST_F(St08PropsTest, FramesByte0HoldsARecord256Frames) {
  // Grid channel 0: (5, 0), end.
  put_words(0x80118484, {0x00FF0005});
  // Channel 1: (0, 255), end: it waits 255 frames, then takes record 0 again.
  put_words(0x80118484 + 58, {0x00FFFF00});
  // Base u of channels 0 and 1, then their base v.
  put_words(0x801184F8, {0x04030201, 0x24232221, 0x08070605, 0x34333231});
  expect_calls({{"func_8003AC24", {0x30100}}});
  expect_effect(kEve, {{8, 1, 1}, {20, 2, 0}, {22, 1, 0}, {23, 1, 255}, {28, 4, kBlock}});
  call(0x80111D60, kEve);
  EXPECT_EQ(peek8(kEve + 22), 0u);
  for (uint32_t k = 1; k <= 255; ++k) {
    expect_calls(k == 255 ? quad_calls(5, 1) : std::vector<port_test::expected_call>{});
    expect_effect(kEve, {{20, 2, 0}, {22, 1, 256 - k}, {23, 1, k == 255 ? 255 : 255 - k}});
    // Channel 1 takes record 0 again, cell 0: its bases alone.
    if (k == 255) expect_quad(1, {0x21, 0x31, 0x22, 0x32, 0x23, 0x33, 0x24, 0x34});
    call(kGridRun, kEve);
  }
  EXPECT_EQ(peek32(kQuads), 0x11111111u);
  expect_calls(quad_calls(5, 0));
  expect_effect(kEve, {{20, 2, 0}, {22, 1, 0}, {23, 1, 254}});
  // Cell 5: column 1 (u + 64), row 1 (v + 48).
  expect_quad(0, {65, 53, 66, 54, 67, 55, 68, 56});
  call(kGridRun, kEve);
  EXPECT_NE(peek32(kQuads), 0x11111111u);
}

TEST_F(St08PropsTest, GridCellPicksColumnModFourAndRowDivFour) {
  const struct {
    uint32_t cell;
    uint8_t u, v;
  } cases[] = {{0, 1, 2}, {5, 65, 50}, {6, 129, 50}, {15, 193, 146}, {22, 129, 242}};
  put_words(0x801184F8, {0x01010101});
  put_words(0x80118500, {0x02020202});
  poke8(0x80118484 + 58 + 1, 200);  // channel 1 waits
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // Channel 0: (cell, 1), (cell, 1), end.
    put_words(0x80118484, {(c.cell << 16) | 0x0100 | 0x01000000 | c.cell, 0xFF});
    fill_pattern(kEve, 36);
    poke8(kEve + 8, 0);
    expect_calls({{"func_8003AC24", {0x30100}}});
    expect_effect(kEve, {{8, 1, 1}, {20, 2, 0}, {22, 1, 1}, {23, 1, 200}, {28, 4, kBlock}});
    call(0x80111D60, kEve);
    expect_calls(quad_calls(5, 0));
    expect_effect(kEve, {{20, 1, 1}, {21, 1, 0}, {22, 1, 1}, {23, 1, 199}});
    expect_quad(0, {c.u, c.v, c.u, c.v, c.u, c.v, c.u, c.v});
    call(kGridRun, kEve);
    EXPECT_EQ(bytes(kQuads, 8), (std::vector<uint8_t>{c.u, c.v, c.u, c.v, c.u, c.v, c.u, c.v}));
  }
  // A v offset of 240 plus a base of 20 wraps to 4.
  put_words(0x80118500, {0x14141414});
  put_words(0x80118484, {0x01140114, 0xFF});  // cell 20: row 5
  fill_pattern(kEve, 36);
  poke8(kEve + 8, 0);
  expect_calls({{"func_8003AC24", {0x30100}}});
  expect_effect(kEve, {{8, 1, 1}, {20, 2, 0}, {22, 1, 1}, {23, 1, 200}, {28, 4, kBlock}});
  call(0x80111D60, kEve);
  expect_calls(quad_calls(5, 0));
  expect_effect(kEve, {{20, 1, 1}, {21, 1, 0}, {22, 1, 1}, {23, 1, 199}});
  // Column 0 (u + 0 + 1), row 5 (v: 240 + 20 = 260, 4).
  expect_quad(0, {1, 4, 1, 4, 1, 4, 1, 4});
  call(kGridRun, kEve);
  EXPECT_EQ(peek8(kQuads + 1), 4u);
}

// ---- standing mover model ----

TEST_F(St08PropsTest, MoverModelTakesTheMoversModelAndFacesByTheLowThreeBits) {
  put_words(0x80113FE0, {0x8010A7E4, 0x8010A8E8});
  // The turn and the scale on the geometry stand-ins (the eighth turns'
  // sines set here), the scale vectors they are handed kept.
  geometry.install(this, m());
  geometry.sine(512, 2896);
  geometry.sine(1536, 2896);
  geometry.sine(2560, -2896);
  geometry.sine(3584, -2896);
  const port_test::import_answer scale = *scripted_answer("ScaleMatrix");
  std::vector<std::vector<uint32_t>> scales;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scales.push_back(words(c.args[1], 3));
    return scale(c);
  });
  uint32_t class_at_bind = 0, subtype_at_bind = 0;
  answer_import("func_8002F9C4", [&](const port_test::import_call& c) {
    class_at_bind = peek8(c.args[0] + 2);
    subtype_at_bind = peek8(c.args[1]);
    return 1u;
  });
  // Heading index, heading, and its cosine and sine after the scale.
  const struct {
    uint32_t index, heading;
    int32_t c, s;
  } cases[] = {{0, 0, 512, 0}, {3, 1536, -362, 362}, {9, 512, 362, 362}, {255, 3584, 362, -362}};
  on_both_patterns([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.index);
      // Over what its slot held, as the allocator hands it out (state 0) and
      // the stage's set-up leaves it: alive (the other flag bits as the slot
      // held them), its slot id, class 47 of subtype 2, the heading index,
      // at (-1500, -260, 2300) in both forms, turned on every axis.
      fill_pattern(kWork268, 268);
      as_allocated(kWork268, true);
      const uint32_t flags = pattern_at(0) | 1;
      put_words(kWork268, {0x022F6000u | flags});
      poke8(kWork268 + 12, uint8_t(c.index));
      put_halves(kWork268 + 20, {-1500, -260, 2300, 0x0123});
      put_words(kWork268 + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
      put_halves(kWork268 + 84, {0x0111, 0x0222, 0x0333, 0x0444});
      import_calls.clear();
      scales.clear();
      // The set-up in its first frame (state 0), then the matrix and the draw.
      expect_calls({{0x8010A7E4, {kWork268}},
                    {"RotMatrixYXZ", {kWork268 + 84, kWork268 + 140}},
                    {"ScaleMatrix", {kWork268 + 140, port_test::any_word}},
                    {"func_80051B68", {kWork268, 1, uint32_t(-1), 0x1000008}}});
      // The frame's saves, then the set-up: its draw position the place;
      // the matrix turned by the heading alone and scaled.
      expect_effect(kWork268, merged({start_copies(bytes(kWork268, 268)),
                                      {{0, 1, flags | 6},  {2, 1, 47},          {8, 1, 1},
                                       {16, 4, 0},         {68, 4, 0},          {72, 4, 0},
                                       {84, 2, 0},         {86, 2, c.heading},  {88, 4, 0},
                                       {100, 4, 0},        {110, 2, 1024},      {112, 4, 0},
                                       {116, 4, 0},        {120, 4, 0x80113FEC},
                                       {172, 2, uint16_t(-1500)}, {174, 2, uint16_t(-260)},
                                       {176, 2, 2300},     {178, 2, 0x0123},    {180, 4, 0x808080}},
                                      mover_matrix(c.c, c.s)}));
      call(0x8010A6F0, kWork268);
      // Beneath the state call, the set-up's own: the movers' model bound
      // under class 4 by the work's subtype byte, then its first pose.
      expect_beneath({{"func_8002F9C4", {kWork268, kWork268 + 3}},
                      {"RotMatrixYXZ", {kWork268 + 84, kWork268 + 140}},
                      {"ScaleMatrix", {kWork268 + 140, port_test::any_word}}});
      EXPECT_EQ(scales, (std::vector<std::vector<uint32_t>>(2, {512, 512, 512})));
      EXPECT_EQ(peek16(kWork268 + 86), c.heading);
      EXPECT_EQ(class_at_bind, 4u);
      EXPECT_EQ(subtype_at_bind, 2u);
      EXPECT_EQ(peek8(kWork268 + 2), 47u);
      EXPECT_EQ(peek32(kWork268 + 120), 0x80113FECu);
      EXPECT_EQ(peek8(kWork268 + 8), 1u);
      EXPECT_EQ(args_of("func_80051B68", 3), (std::vector<uint32_t>{0x1000008}));
    }
  });
}

// ---- flag shutters ----

TEST_F(St08PropsTest, ShutterTakesItsVariantsTextureWordsFromTheModulesTable) {
  constexpr uint32_t kEntry = 0x801E2000;
  declare_work(kEntry, 48);  // the shutter's polygon entry, the lookup's answer
  answer_import("func_8002D22C", [](const port_test::import_call&) { return kEntry; });
  const struct {
    uint32_t variant;
    std::vector<uint32_t> words;  // entry words +0, +4, +12, +16, +24, +28, +36, +40
  } cases[] = {
      {0, {0xB7D0B7E7, 0xA0D0A0E7, 0xA0FFA0E8, 0xB7FFB7E8, 0xCFD0CFE7, 0xB8D0B8E7, 0xB8FFB8E8,
           0xCFFFCFE8}},
      {2, {0xA7A0A7B7, 0x90A090B7, 0x90CF90B8, 0xA7CFA7B8, 0xBFA0BFB7, 0xA8A0A8B7, 0xA8CFA8B8,
           0xBFCFBFB8}},
      {3, {0x87D087E7, 0x70D070E7, 0x70FF70E8, 0x87FF87E8, 0x9FD09FE7, 0x88D088E7, 0x88FF88E8,
           0x9FFF9FE8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    fill_pattern(kEntry, 48);
    // Over what its slot held, as the allocator hands it out (state 0) and
    // its placement leaves it: flags 1, the variant.
    fill_pattern(kWork80, 80);
    as_allocated(kWork80, false);
    poke8(kWork80, 1);
    poke8(kWork80 + 3, uint8_t(c.variant));
    put_words(0x801140FC, {0x8010CBB4});
    expect_calls({{0x8010CBB4, {kWork80}}});
    // Drawn, running, the identity (turned by 0 by the recorder), colour
    // 0x808080 and the entry's address.
    expect_effect(kWork80, with(identity(4096), {{0, 1, 7}, {8, 1, 1}, {64, 4, 0x808080},
                                                 {68, 4, kEntry}}));
    std::vector<field_value> words;
    const uint32_t at[8] = {0, 4, 12, 16, 24, 28, 36, 40};
    for (uint32_t i = 0; i < 8; ++i) words.push_back({at[i], 4, c.words[i]});
    expect_effect(kEntry, 48, words);
    call(0x8010CB78, kWork80);
    const std::vector<uint32_t> got = {peek32(kEntry), peek32(kEntry + 4), peek32(kEntry + 12),
                                       peek32(kEntry + 16), peek32(kEntry + 24), peek32(kEntry + 28),
                                       peek32(kEntry + 36), peek32(kEntry + 40)};
    EXPECT_EQ(got, c.words);
    EXPECT_EQ(peek8(kWork80 + 8), 1u);
  }
}

TEST_F(St08PropsTest, ShutterOpensOver24FramesWithFlag1969InThePlayersCell) {
  constexpr uint32_t kEntry = 0x801E2000;
  also_writes(kEntry, 48);  // the shutter's polygon entry, which it opens
  fill_pattern(kEntry, 48);
  const std::vector<uint8_t> shut = bytes(kEntry, 48);  // its v bytes as the model holds them
  // The texture steps: byte 4 k + j slides face k's corner j.
  for (uint32_t i = 0; i < 16; ++i) poke8(0x80114118 + i, i + 1);
  // The entry's four faces (12 bytes each) after `frames` open frames: each
  // corner's v byte moved by its step once a frame.
  auto entry_after = [&](uint32_t frames) {
    std::vector<field_value> v;
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t j = 0; j < 4; ++j)
        v.push_back({12 * k + 2 * j + 1, 1, (shut[12 * k + 2 * j + 1] + frames * (4 * k + j + 1)) & 0xFF});
    return v;
  };
  answer_import("func_80048C60", [](const port_test::import_call&) { return 7u; });
  answer_import("Sce_flag_test", [](const port_test::import_call& c) { return c.args[0] == 1969 ? 1u : 0u; });
  fill_pattern(kWork80, 80);
  poke32(kWork80 + 68, kEntry);
  poke8(kWork80 + 8, 1);
  poke8(kWork80 + 12, 1);  // a quarter turn
  const std::vector<port_test::expected_call> cells{{"func_80048C60", {kWork80 + 56}},
                                                    {"func_80048C60", {0x800B51C4}},
                                                    {"Sce_flag_test", {1969}}};
  expect_calls(cells);
  expect_effect(kWork80, {{8, 1, 2}, {11, 1, 24}});
  call(0x8010CE6C, kWork80);
  EXPECT_EQ(peek8(kWork80 + 11), 24u);
  EXPECT_EQ(peek8(kWork80 + 8), 2u);
  uint32_t frames = 0;
  while (peek8(kWork80 + 8) == 2 && frames < 30) {
    ++frames;
    if (frames <= 24) {
      // Folding: +11 counts down, the vertical scale is +11 / 24 of 4096.
      expect_calls({{"RotMatrixY", {1024, kWork80 + 24}}});
      expect_effect(kWork80, with(identity((24 - frames) * 4096 / 24), {{11, 1, 24 - frames}}));
      expect_effect(kEntry, 48, entry_after(frames));
    } else {
      expect_calls({});
      expect_effect(kWork80, {{8, 1, 3}});
    }
    call(0x8010CED8, kWork80);
  }
  EXPECT_EQ(frames, 25) << "24 frames of folding, then the next state";
  EXPECT_EQ(peek8(kWork80 + 11), 0u);

  // Flag 1969 clear in the player's cell: it unfolds again over 24 frames
  // and waits to open.
  expect_calls(cells);
  expect_effect(kWork80, {});
  call(0x8010D000, kWork80);
  EXPECT_EQ(peek8(kWork80 + 8), 3u) << "the flag is still set";
  answer_import("Sce_flag_test", [](const port_test::import_call&) { return 0u; });
  expect_calls(cells);
  expect_effect(kWork80, {{8, 1, 4}, {11, 1, 0}});
  call(0x8010D000, kWork80);
  EXPECT_EQ(peek8(kWork80 + 8), 4u);
  frames = 0;
  while (peek8(kWork80 + 8) == 4 && frames < 30) {
    ++frames;
    if (frames <= 24) {
      expect_calls({{"RotMatrixY", {1024, kWork80 + 24}}});
      expect_effect(kWork80, with(identity(frames * 4096 / 24), {{11, 1, frames}}));
      expect_effect(kEntry, 48, entry_after(24 - frames));
    } else {
      expect_calls({});
      expect_effect(kWork80, {{8, 1, 1}});
    }
    call(0x8010D06C, kWork80);
  }
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(peek8(kWork80 + 8), 1u);
  EXPECT_EQ(peek8(kWork80 + 11), 24u);
}

// ---- grid-mover group keeper ----

TEST_F(St08PropsTest, GroupKeeperBuildsGroup8Or9InRoom0AndGoesElsewhere) {
  put_words(0x80114214, {0x8010F024, 0x8010F23C});
  fill(0x801141BC, 88, 0);
  poke16(0x801141BC + 8 * 8, 1);  // group 8: one member
  poke16(0x801141BC + 8 * 9, 2);  // group 9: two
  uint32_t next = 0;
  answer_import("func_80031518", [&](const port_test::import_call&) {
    const uint32_t work = kWork268 + 268 * (next++);
    as_allocated(work, true);
    return work;
  });
  const struct {
    uint32_t room, phase, group, members;
  } cases[] = {{0, 7, 8, 1}, {0, 8, 9, 2}, {0, 200, 8, 1}, {3, 7, 255, 0}};
  poke8(0x800C1B60, 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.room << " " << c.phase);
    import_calls.clear();
    next = 0;
    fill_pools_with_pattern();
    poke8(kWork80 + 8, 0);  // the keeper's first frame
    fill_pattern(0x80118548, 8);
    poke8(0x800C1B61, uint8_t(c.room));
    poke8(0x800C1B62, uint8_t(c.phase));
    expect_calls({{0x8010F024, {kWork80}}});
    // The group into +3, running, each member's slot number (the pool's
    // slots 0 and 1) in +20 on; elsewhere no group (255).
    std::vector<field_value> fields{{3, 1, c.group}};
    if (c.members) fields.insert(fields.end(), {{8, 1, 1}, {20, 1, 0}});
    if (c.members > 1) fields.push_back({21, 1, 1});
    expect_effect(kWork80, fields);
    // Each member as the allocator hands it out, then marked by the switch:
    // flags 5, class 4, the group and its index; and its address listed.
    std::vector<field_value> listed;
    for (uint32_t i = 0; i < c.members; ++i) {
      expect_effect(kWork268 + 268 * i,
                    merged({handed_large(),
                            {{0, 1, 5}, {2, 1, 4}, {12, 1, c.group}, {13, 1, i}}}));
      listed.push_back({4 * i, 4, kWork268 + 268 * i});
    }
    expect_effect(0x80118548, 8, listed);
    call(0x8010EFE8, kWork80);
    EXPECT_EQ(peek8(kWork80 + 3), c.group);
    EXPECT_EQ(calls_of("func_80031518").size(), c.members);
    EXPECT_EQ(calls_of("func_80031A4C").size(), c.members ? 0u : 1u);
    if (c.members) {
      EXPECT_EQ(peek8(kWork80 + 8), 1u);
      EXPECT_EQ(peek32(0x80118548), kWork268);
      EXPECT_EQ(peek8(kWork268 + 2), 4u);
      EXPECT_EQ(peek8(kWork268 + 12), c.group);
    }
  }
}

TEST_F(St08PropsTest, GroupStepRewritesTheSlotListFromTheKeeperEveryFrame) {
  put_words(0x80114214, {0x8010F024, 0x8010F23C});
  fill(0x801141BC, 88, 0);
  poke16(0x801141BC + 8 * 8, 1);
  slots_released(kWork268, 268, 8, 0x60);
  poke8(kWork80 + 3, 8);
  poke8(kWork80 + 8, 1);
  for (uint32_t slot : {5u, 6u}) {
    // The listed member's frame (its pair and speed) is the group's, which
    // GridGroupControlTest states on every copy.
    also_writes_work(kWork268 + 268 * slot,
                     port_test::unstated{"the member's pair and speed: GridGroupControlTest's"});
    poke8(0x80118588, 0xEE);
    poke8(kWork80 + 20, uint8_t(slot));
    expect_calls({{0x8010F23C, {kWork80}}});
    expect_effect(kWork80, {});
    expect_effect(0x80118588, 1, {{0, 1, slot}});  // the member's slot, copied from the keeper
    call(0x8010EFE8, kWork80);
    EXPECT_EQ(peek8(0x80118588), slot);
  }
}

// The rows this share adds: a few of each stretch.
TEST_F(St08PropsTest, ModuleAnswersTheKickingGameTalkerMoversAndAnimators) {
  const port::fn_entry* rows = q5_st08::kModule.table.sorted();
  std::vector<uint32_t> seen;
  for (size_t i = 0; i < q5_st08::kModule.table.size(); ++i) seen.push_back(rows[i].address);
  for (uint32_t a : {0x80102F4Cu, 0x8010441Cu, 0x801054FCu, 0x801055A4u, 0x80105B9Cu, 0x80106714u,
                     0x80107B80u, 0x80107FF8u, 0x8010859Cu, 0x80109710u, 0x8010A54Cu, 0x8010A6F0u,
                     0x8010A8F0u, 0x8010BD3Cu, 0x8010C37Cu, 0x8010C3D8u, 0x8010CB24u, 0x8010CB78u,
                     0x8010D198u, 0x8010EFE8u, 0x8010FD94u, 0x80110D44u, 0x8011154Cu, 0x80111608u,
                     0x801119F0u, 0x80111E3Cu})
    EXPECT_EQ(std::count(seen.begin(), seen.end(), a), 1) << std::hex << a;
}

TEST_F(St08PropsTest, ModuleWritesTheShutterTableIntoItsRegion) {
  EXPECT_EQ(words(0x807A0000, 4),
            (std::vector<uint32_t>{0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7}));
  EXPECT_EQ(words(0x807A0070, 4),
            (std::vector<uint32_t>{0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8}));
}

}  // namespace props_test

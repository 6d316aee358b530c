// The shrink panel, on the copies of stages 03, 05, 08 (the flag shutter),
// 10 and 11 (the flag model): its start-up with the four texture layouts,
// the waits on the player's cell and flag 1969, the shrinking and growing
// with the sliding texture, the class routine's state table and the empty
// rows after the states.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace shrink_panel_test {

constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kFaces = 0x80090000;
constexpr uint32_t kModelBlock = 0x80091000;
constexpr uint32_t kFlag = 1969;

// The layouts: row r, variant f.
constexpr uint32_t kRows[8][4] = {
    {0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7},
    {0xA0D0A0E7, 0xD0D0D0E7, 0x90A090B7, 0x70D070E7},
    {0xA0FFA0E8, 0xD0FFD0E8, 0x90CF90B8, 0x70FF70E8},
    {0xB7FFB7E8, 0xE7FFE7E8, 0xA7CFA7B8, 0x87FF87E8},
    {0xCFD0CFE7, 0xFFD0FFE7, 0xBFA0BFB7, 0x9FD09FE7},
    {0xB8D0B8E7, 0xE8D0E8E7, 0xA8A0A8B7, 0x88D088E7},
    {0xB8FFB8E8, 0xE8FFE8E8, 0xA8CFA8B8, 0x88FF88E8},
    {0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8}};

// A module's copy: its five routines, its layouts and its slide table;
// where the module carries them, its class routine with its state table and
// the two empty rows that follow. Stages 10 and 11 start their flag model
// with the panel object's start-up (state 0 of their table), not the
// panel's own: their rows have no layouts and skip the start-up case.
struct panel_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, wait_open, open, wait_close, close;
  uint32_t layouts, slide;
  uint32_t dispatch, states, state0;
  uint32_t empty[2];
};

const panel_copy kCopies[] = {
    {"st03", &q5_st03::kModule, 0x80112CD0, 0x80112F88, 0x80112FF4, 0x8011311C, 0x80113188,
     0x80700000, 0x8011747C, 0, 0, 0, {0, 0}},
    {"st05", &q5_st05::kModule, 0x801272EC, 0x801275A4, 0x80127610, 0x80127738, 0x801277A4,
     0x80740030, 0x80137634, 0, 0, 0, {0, 0}},
    {"st08", &q5_st08::kModule, 0x8010CBB4, 0x8010CE6C, 0x8010CED8, 0x8010D000, 0x8010D06C,
     0x807A0000, 0x80114118, 0x8010CB78, 0x801140FC, 0x8010CBB4, {0x8010D190, 0x8010D198}},
    {"st10", &q5_st10::kModule, 0, 0x8010BA54, 0x8010BAC0, 0x8010BBE8, 0x8010BC54, 0,
     0x80114904, 0x8010B760, 0x801148E8, 0x8010B79C, {0x8010BD78, 0x8010BD80}},
    {"st11", &q5_st11::kModule, 0, 0x80108688, 0x801086F4, 0x8010881C, 0x80108888, 0,
     0x8010E168, 0x80108394, 0x8010E14C, 0x801083D0, {0x801089AC, 0x801089B4}},
};

class ShrinkPanelTest : public port_test::StageLibraryTest,
                        public testing::WithParamInterface<panel_copy> {
 protected:
  ShrinkPanelTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kInit(cp.init),
        kWaitOpen(cp.wait_open),
        kOpen(cp.open),
        kWaitClose(cp.wait_close),
        kClose(cp.close),
        kSlide(cp.slide) {
    load(cp.module);
    if (cp.layouts != 0)
      for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t f = 0; f < 4; ++f) poke32(cp.layouts + 16 * r + 4 * f, kRows[r][f]);
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D22C", [](const port_test::import_call&) { return kFaces; });
    // The four 12-byte faces of the panel's entry the lookup hands out, which
    // the panel reshapes through its word +68.
    declare_work(kFaces, 48);
    also_writes_works_listed(kWork + 68, 1);
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      heights.push_back(peek_s16(c.args[1] + 8));
      return 0u;
    });
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      return c.args[0] == kWork + 56 ? panel_cell : player_cell;
    });
    fill_pattern(kWork, 80);
  }

  // The identity turned by the facing with its height m11 (the turn's
  // stand-in leaves it as the routine built it).
  static std::vector<field_value> matrix(uint32_t m11) {
    return {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, m11},
            {34, 2, 0},    {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}};
  }
  // The cell test: the panel's cell, the player's, and in the same cell the
  // flag.
  static std::vector<port_test::expected_call> looks(bool same) {
    std::vector<port_test::expected_call> v{{"func_80048C60", {kWork + 56}},
                                            {"func_80048C60", {0x800B51C4}}};
    if (same) v.push_back({"Sce_flag_test", {kFlag}});
    return v;
  }

  const panel_copy cp;
  const uint32_t kInit, kWaitOpen, kOpen, kWaitClose, kClose, kSlide;
  std::vector<int32_t> heights;  // m11 at each turn by the facing
  uint32_t panel_cell = 7, player_cell = 7;
};

// Start-up: drawn (bits 1 and 2), the model bound by the variant byte, the
// identity turned by the facing, grey, state 1, and the faces' corners set
// from the variant's column (entry offsets 0, 4, 12, 16, 24, 28, 36, 40); a
// variant above 3 keeps the model's own.
TEST_P(ShrinkPanelTest, StartUpSetsTheVariantsLayout) {
  if (cp.init == 0) GTEST_SKIP() << "this copy starts with the panel object's start-up";
  for (uint32_t variant = 0; variant <= 4; ++variant) {
    SCOPED_TRACE(variant);
    import_calls.clear();
    fill_pattern(kWork, 80);
    poke8(kWork + 0, 0x01);
    poke8(kWork + 3, variant);
    poke8(kWork + 8, 0);
    poke8(kWork + 12, 3);
    poke32(kWork + 20, kModelBlock);
    fill_pattern(kFaces, 48);
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                  {"RotMatrixY", {3 * 1024, kWork + 24}},
                  {"func_8002D22C", {kModelBlock, 0x10000}}});
    std::vector<field_value> fields = matrix(4096);
    fields.insert(fields.end(), {{0, 1, 0x07}, {8, 1, 1}, {64, 4, 0x808080}, {68, 4, kFaces}});
    expect_effect(kWork, fields);
    std::vector<field_value> corners;
    if (variant < 4) {
      const uint32_t offsets[8] = {0, 4, 12, 16, 24, 28, 36, 40};
      for (uint32_t r = 0; r < 8; ++r) corners.push_back({offsets[r], 4, kRows[r][variant]});
    }
    expect_effect(kFaces, corners);
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork), 0x07u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 64), 0x808080u);
    EXPECT_EQ(peek32(kWork + 68), kFaces);
    const port_test::call_words bind = calls_of("func_8002F9C4")[0].args;
    EXPECT_EQ(bind[0], kWork);
    EXPECT_EQ(bind[1], kWork + 3);
    const port_test::call_words part = calls_of("func_8002D22C")[0].args;
    EXPECT_EQ(part[0], kModelBlock);
    EXPECT_EQ(part[1], 0x10000u);
    const port_test::call_words turn = calls_of("RotMatrixY")[0].args;
    EXPECT_EQ(turn[0], 3u * 1024);
    EXPECT_EQ(turn[1], kWork + 24);
    std::vector<uint32_t> matrix;
    for (uint32_t i = 0; i < 9; ++i) matrix.push_back(peek16(kWork + 24 + 2 * i));
    EXPECT_EQ(matrix, (std::vector<uint32_t>{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}));
    EXPECT_EQ(peek16(kWork + 42), uint32_t(pattern_at(42)) | uint32_t(pattern_at(43)) << 8)
        << "the translation is not touched";
    const uint32_t offsets[8] = {0, 4, 12, 16, 24, 28, 36, 40};
    for (uint32_t r = 0; r < 8; ++r)
      EXPECT_EQ(peek32(kFaces + offsets[r]), variant < 4 ? kRows[r][variant] : pattern_word_at(offsets[r]))
          << r;
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek32(kFaces + 12 * k + 8), pattern_word_at(12 * k + 8));
  }
}

// The waits compare map cells: the same cell with the flag set opens (24),
// with the flag clear closes (0); another cell does nothing; two cells
// outside the grid (0 and 0) count as the same.
TEST_P(ShrinkPanelTest, TheWaitsNeedTheCellAndTheFlag) {
  struct {
    uint32_t entry, panel, player;
    bool flag, moves;
  } cases[] = {{kWaitOpen, 7, 7, true, true},    {kWaitOpen, 7, 7, false, false},
               {kWaitOpen, 7, 8, true, false},   {kWaitOpen, 0, 0, true, true},
               {kWaitClose, 7, 7, false, true},  {kWaitClose, 7, 7, true, false},
               {kWaitClose, 0, 3, false, false}, {kWaitClose, 0, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.panel << " " << c.player
                                    << " " << c.flag);
    const uint32_t state = c.entry == kWaitOpen ? 1 : 3;
    poke8(kWork + 8, state);
    poke8(kWork + 11, 9);
    panel_cell = c.panel;
    player_cell = c.player;
    set_flag(kFlag, c.flag);
    expect_calls(looks(c.panel == c.player));
    expect_effect(kWork, c.moves ? std::vector<field_value>{{8, 1, state + 1},
                                                            {11, 1, c.entry == kWaitOpen ? 24u : 0u}}
                                 : std::vector<field_value>{});
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.moves ? state + 1 : state);
    EXPECT_EQ(peek8(kWork + 11), c.moves ? (c.entry == kWaitOpen ? 24u : 0u) : 9u);
  }
}

// Opening shows 23/24 down to 0 (m11 3925 .. 0) and moves on one frame
// later; closing shows 1/24 .. 24/24 (170, 341, 512 .. 4096) and returns to
// state 1 one frame later. The v bytes slide by the table each frame (8-bit
// wrap), the u bytes stay, and a full cycle brings them back.
TEST_P(ShrinkPanelTest, ACycleShrinksGrowsAndSlidesBack) {
  const uint8_t slide[16] = {1, 2, 3, 4, 200, 0, 255, 9, 16, 17, 18, 19, 0x80, 1, 2, 3};
  for (uint32_t i = 0; i < 16; ++i) poke8(kSlide + i, slide[i]);
  std::vector<uint8_t> start;
  for (uint32_t i = 0; i < 48; ++i) start.push_back(uint8_t(i * 37 + 5));
  for (uint32_t i = 0; i < 48; ++i) poke8(kFaces + i, start[i]);
  poke32(kWork + 68, kFaces);
  poke8(kWork + 12, 1);
  poke8(kWork + 8, 2);
  poke8(kWork + 11, 24);
  // One frame of the fold: the counter, the height, each corner's v byte
  // by the slide (added opening, taken closing), the turn by the facing.
  std::vector<uint8_t> faces = start;
  const auto fold_frame = [&](uint32_t entry, uint32_t counter, int sign) {
    std::vector<field_value> fields = matrix(counter * 4096 / 24);
    fields.push_back({11, 1, counter});
    expect_effect(kWork, fields);
    std::vector<field_value> vs;
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t j = 0; j < 4; ++j) {
        const uint32_t v = 12 * k + 2 * j + 1;
        faces[v] = uint8_t(faces[v] + sign * slide[4 * k + j]);
        vs.push_back({v, 1, faces[v]});
      }
    expect_effect(kFaces, vs);
    expect_calls({{"RotMatrixY", {1024, kWork + 24}}});
    call(entry, kWork);
  };
  fold_frame(kOpen, 23, 1);
  EXPECT_EQ(heights, (std::vector<int32_t>{3925}));
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 1024u);
  for (uint32_t k = 0; k < 4; ++k) {
    for (uint32_t j = 0; j < 4; ++j) {
      const uint32_t u = 12 * k + 2 * j, v = u + 1;
      EXPECT_EQ(peek8(kFaces + u), start[u]);
      EXPECT_EQ(peek8(kFaces + v), uint8_t(start[v] + slide[4 * k + j])) << k << " " << j;
    }
  }
  for (uint32_t counter = 22; counter + 1 > 0; --counter) fold_frame(kOpen, counter, 1);
  EXPECT_EQ(heights.size(), 24u);
  EXPECT_EQ(heights[22], 170);
  EXPECT_EQ(heights[23], 0);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 3}});
  expect_effect(kFaces, {});
  call(kOpen, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(heights.size(), 24u);

  heights.clear();
  poke8(kWork + 8, 4);
  poke8(kWork + 11, 0);
  for (uint32_t counter = 1; counter <= 24; ++counter) fold_frame(kClose, counter, -1);
  EXPECT_EQ((std::vector<int32_t>(heights.begin(), heights.begin() + 3)),
            (std::vector<int32_t>{170, 341, 512}));
  EXPECT_EQ(heights.back(), 4096);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(bytes(kFaces, 48), start);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}});
  expect_effect(kFaces, {});
  call(kClose, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(heights.size(), 24u);
}

// The class routine runs the entry of its state table picked by +8 on the
// work: a waiting panel (state 1) with the player in its cell and the flag
// set moves to state 2, which then flattens one step.
TEST_P(ShrinkPanelTest, TheClassRoutineRunsTheStateOfItsTable) {
  if (cp.dispatch == 0) GTEST_SKIP() << "no class routine in this copy's rows";
  const uint32_t table[5] = {cp.state0, cp.wait_open, cp.open, cp.wait_close, cp.close};
  for (uint32_t i = 0; i < 5; ++i) poke32(cp.states + 4 * i, table[i]);
  fill_pattern(kWork, 80);
  poke32(kWork + 68, kFaces);
  poke8(kWork + 8, 1);
  poke8(kWork + 11, 9);
  poke8(kWork + 12, 2);
  set_flag(kFlag, true);
  expect_calls({{cp.wait_open, {kWork}}});
  expect_effect(kWork, {{8, 1, 2}, {11, 1, 24}});
  call(cp.dispatch, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  EXPECT_TRUE(heights.empty());
  expect_calls({{cp.open, {kWork}}});
  std::vector<field_value> fields = matrix(23 * 4096 / 24);
  fields.push_back({11, 1, 23});
  expect_effect(kWork, fields);
  call(cp.dispatch, kWork);
  EXPECT_EQ(heights, (std::vector<int32_t>{3925}));
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 2u * 1024);
  EXPECT_EQ(peek8(kWork + 11), 23u);
}

// The empty rows after the states return 0 and leave the work as it was.
TEST_P(ShrinkPanelTest, TheEmptyRowsTouchNothing) {
  if (cp.empty[0] == 0) GTEST_SKIP() << "no empty rows in this copy";
  for (uint32_t entry : cp.empty) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    fill_pattern(kWork, 80);
    poke32(kWork + 68, kFaces);
    const std::vector<uint8_t> before = bytes(kWork, 80);
    import_calls.clear();
    expect_calls({});
    expect_effect(kWork, {});
    EXPECT_EQ(call(entry, kWork), 0u);
    EXPECT_EQ(bytes(kWork, 80), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ShrinkPanelTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<panel_copy>& i) { return i.param.name; });

}  // namespace shrink_panel_test

// Stage 07's block puppet: its set-up frame's face, the byte scripts'
// hold and restart codes, and cut 4's face changes at their step frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_block_puppet_test {

constexpr uint32_t kMain = 0x8010384C;
constexpr uint32_t kBlockStart = 0x80103A24, kBlockStep = 0x80103A6C;
constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kResource = 0x80150000;
constexpr uint32_t kPairsA = 0x80106944, kPairsB = 0x80106950;
constexpr uint32_t kScripts = 0x80170000;  // script i at kScripts + 16 i
constexpr uint32_t kCut = 0x800C4C50, kSubCut = 0x800C4C51, kStepFrames = 0x800C4C58;

class St07BlockPuppetTest : public port_test::StageLibraryTest {
 protected:
  St07BlockPuppetTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    for (const char* name : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_80048E6C"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D404", [](const port_test::import_call& c) {
      return c.args[0] << 16 | c.args[1] << 8 | (c.args[2] + c.args[3]);
    });
    answer_import("func_8002D320", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kResource);
      EXPECT_EQ(c.args[2] & 0xFFFF, 42u << 8 | 70u) << "cells of 42 x 64, 6 columns";
      const char* ch = c.args[1] == 0x00110010 ? "A" : c.args[1] == 0x00130012 ? "B" : "?";
      cells.push_back(ch + std::to_string(c.args[2] >> 16));
      return 0u;
    });
    declare_work(kWork, 1444);  // the puppet, seeded outside the pools
    fresh();
  }
  // The puppet over what its work held (the pattern), as the allocator
  // hands it out (state 0) and its spawn leaves it: alive, at
  // (-1500, -260, 2300) in both forms; its model's resource.
  void fresh() {
    fill_pattern(kWork, 1444);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    poke32(kWork + 136, kResource);
  }
  // Script i's bytes.
  void script(uint32_t i, std::vector<uint8_t> b) {
    for (size_t k = 0; k < b.size(); ++k) poke8(kScripts + 16 * i + uint32_t(k), b[k]);
  }
  // Pair p: script a on channel A, b on B.
  void pair(uint32_t p, uint32_t a, uint32_t b) {
    poke32(kPairsA + 4 * p, kScripts + 16 * a);
    poke32(kPairsB + 4 * p, kScripts + 16 * b);
  }
  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<port_test::GameTest::field_value>;
  // The 14-byte block's start on pair p, as the start writes it.
  std::vector<uint8_t> started(uint32_t p) {
    std::vector<uint8_t> b(14, 0);
    for (uint32_t i = 0; i < 4; ++i) {
      b[i] = uint8_t(peek32(kPairsA + 4 * p) >> (8 * i));
      b[4 + i] = uint8_t(peek32(kPairsB + 4 * p) >> (8 * i));
    }
    b[9] = b[12] = 0xFF;
    return b;
  }
  // One step of both channels on the block's bytes: the index by the byte
  // after the current one (126 holds, 127 restarts), the cell, and the cell
  // applied to the channel's parts when it differs from the one shown.
  void step_block(std::vector<uint8_t>& b, calls& out) {
    for (uint32_t ch = 0; ch < 2; ++ch) {
      const uint32_t script = uint32_t(b[4 * ch]) | b[4 * ch + 1] << 8 | b[4 * ch + 2] << 16 |
                              uint32_t(b[4 * ch + 3]) << 24;
      uint8_t& cell = b[8 + 3 * ch];
      uint8_t& shown = b[9 + 3 * ch];
      uint8_t& index = b[10 + 3 * ch];
      const uint8_t next = uint8_t(peek8(script + index + 1));
      if (next != 126) index = next == 127 ? 0 : uint8_t(index + 1);
      cell = uint8_t(peek8(script + index));
      if (cell != shown) {
        out.push_back({"func_8002D404", {cell, 42, 64, 6}});
        out.push_back({"func_8002D320", {kResource, ch == 0 ? 0x00110010u : 0x00130012u,
                                         uint32_t(cell) << 16 | 42u << 8 | 70u}});
      }
      shown = cell;
    }
  }
  static fields block_fields(const std::vector<uint8_t>& b, uint32_t at) {
    fields out;
    for (uint32_t i = 0; i < 14; ++i) out.push_back({at + i, 1, b[i]});
    return out;
  }
  std::vector<std::string> frame(uint8_t cut = 0, uint8_t sub_cut = 0, int32_t t = 0) {
    cells.clear();
    poke8(kCut, cut);
    poke8(kSubCut, sub_cut);
    poke32(kStepFrames, uint32_t(t));
    // The puppet's frame as the game plays it: the set-up (drawn,
    // bound, scale and colour, on the ground, animation 0, pair 0) or the
    // frame start's copies, cut 4's pair starts and a tick; then the step.
    calls want;
    fields effect;
    std::vector<uint8_t> b = bytes(kBlock, 14);
    if (peek8(kWork + 8) == 0) {
      want = {{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, {"func_800322A8", {kWork, 0, 0}}};
      // On the ground (0 under it): y kept, and its 16.16 form from it.
      effect = {{0, 1, peek8(kWork) | 2u}, {8, 1, 1}, {120, 4, 0}, {344, 2, 512},
                {346, 2, 512},           {348, 2, 512}, {350, 2, 0x4210},
                {32, 4, uint32_t(peek_s16(kWork + 22)) << 16}};
      b = started(0);
    } else {
      int pair = -1;
      if (cut == 4 && sub_cut == 2) pair = t == 1 ? 2 : t == 50 ? 1 : -1;
      if (cut == 4 && sub_cut == 1) pair = t == 10 ? 2 : t == 90 ? 0 : -1;
      if (pair >= 0) b = started(uint32_t(pair));
      want = {{"func_80032488", {kWork}}};
      effect = start_copies(bytes(kWork, 1444));
    }
    step_block(b, want);
    for (const auto& f : block_fields(b, 1248)) effect.push_back(f);
    expect_calls(want);
    expect_effect(kWork, effect);
    call(kMain, kWork);
    return cells;
  }
  std::vector<std::string> cells;
};

// The set-up starts pair 0 and steps it once: the second byte of each
// script shows, or the first when the second is a hold or a restart.
TEST_F(St07BlockPuppetTest, TheSetUpFrameShowsEachScriptsSecondByte) {
  struct setup_case {
    std::vector<uint8_t> a, b;
    std::vector<std::string> shown;
  };
  const setup_case cases[] = {
      {{5, 6, 7}, {8, 9, 10}, {"A6", "B9"}},
      {{5, 126}, {8, 127}, {"A5", "B8"}},
  };
  for (const setup_case& c : cases) {
    fresh();
    script(0, c.a);
    script(1, c.b);
    pair(0, 0, 1);
    EXPECT_EQ(frame(), c.shown);
    EXPECT_EQ(peek8(kWork + 0), 3u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

// A cell followed by 127 shows every frame but is applied once; a cell
// followed by 126 holds; a longer script loops through its first byte.
TEST_F(St07BlockPuppetTest, HoldAndRestartCodesOfTheByteScripts) {
  script(0, {4, 127});
  script(1, {1, 2, 3, 127});
  pair(0, 0, 1);
  EXPECT_EQ(frame(), (std::vector<std::string>{"A4", "B2"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"B3"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"B1"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"B2"}));
  EXPECT_EQ(peek8(kBlock + 8), 4u) << "channel A's cell every frame";
  EXPECT_EQ(bytes(kBlock + 8, 6), (std::vector<uint8_t>{4, 4, 0, 2, 2, 1}));
}

// The block's start and step by their own entries, on a block of its own
// over what the last scripts left: the start writes the pair's scripts,
// the cells 0, the shown cells 0xFF and the indices 0, and nothing else;
// the first step applies both scripts' cells to the given work's model.
TEST_F(St07BlockPuppetTest, TheBlocksStartAndStepRunByTheirOwnEntries) {
  constexpr uint32_t kOther = 0x80160000;
  declare_work(kOther + 8, 14);  // the face block: two script words, two channels' bytes
  fill_pattern(kOther, 32);
  const std::vector<uint8_t> before = bytes(kOther, 32);
  script(3, {7, 8, 127});
  script(4, {11, 126});
  pair(2, 3, 4);
  call(kBlockStart, 0x5A5A5A5Au, kOther + 8, 2u);
  EXPECT_TRUE(writes_only(kOther, before,
                          {{8, 4, kScripts + 48}, {12, 4, kScripts + 64}, {16, 1, 0},
                           {17, 1, 0xFF}, {18, 1, 0}, {19, 1, 0}, {20, 1, 0xFF}, {21, 1, 0}}));
  cells.clear();
  std::vector<uint8_t> b = bytes(kOther + 8, 14);
  calls want;
  step_block(b, want);
  expect_calls(want);
  expect_effect(kOther + 8, 14, block_fields(b, 0));
  call(kBlockStep, kWork, kOther + 8);
  EXPECT_EQ(cells, (std::vector<std::string>{"A8", "B11"}));
  EXPECT_EQ(bytes(kOther + 16, 6), (std::vector<uint8_t>{8, 8, 1, 11, 11, 0}));
  cells.clear();
  want.clear();
  step_block(b, want);
  expect_calls(want);
  expect_effect(kOther + 8, 14, block_fields(b, 0));
  call(kBlockStep, kWork, kOther + 8);
  EXPECT_EQ(cells, (std::vector<std::string>{"A7"}));
  EXPECT_EQ(bytes(kOther + 16, 6), (std::vector<uint8_t>{7, 7, 0, 11, 11, 0}));
}

// In cut 4, sub-cut 2 starts pair 2 at step frame 1 and pair 1 at 50;
// sub-cut 1 pair 2 at 10 and pair 0 at 90; other sub-cuts and cuts leave
// the face alone.
TEST_F(St07BlockPuppetTest, CutFourChangesTheFacePairsAtItsFrames) {
  for (uint32_t i = 0; i < 3; ++i) {
    script(i, {uint8_t(10 * i + 1), 126});
    pair(i, i, i);
  }
  frame();  // set up on pair 0
  struct cue_case {
    uint8_t cut, sub_cut;
    int32_t t;
    std::vector<std::string> shown;
  };
  const cue_case cases[] = {
      {4, 2, 0, {}},
      {4, 2, 1, {"A21", "B21"}},
      {4, 2, 2, {}},
      {4, 2, 49, {}},
      {4, 2, 50, {"A11", "B11"}},
      {4, 1, 10, {"A21", "B21"}},
      {4, 1, 90, {"A1", "B1"}},
      {4, 3, 1, {}},
      {4, 0, 50, {}},
      {3, 2, 1, {}},
      {5, 1, 10, {}},
  };
  for (const cue_case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.cut) << "/" << int(c.sub_cut) << " at " << c.t);
    EXPECT_EQ(frame(c.cut, c.sub_cut, c.t), c.shown);
  }
}

}  // namespace st07_block_puppet_test

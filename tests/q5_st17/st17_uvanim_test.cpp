// Stage 17's texture animators (their spawn, the 64-wide strip's 8-bit
// counter, the sequences with a frames byte of 0, the grid) and the
// streaming map (its shift, its period, a second start and its end).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_uvanim_test {

using st17_fixture::St17Test;
using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kRun = 0x80114D38, kStrip = 0x80114854, kCellsA = 0x801148E0,
                   kCellsB = 0x801149C0, kGrid = 0x80114B80, kRelease = 0x80115014;
constexpr uint32_t kStreamKinds = 0x80116930, kStream = 0x8011696C, kStreamEnd = 0x80116A64;
constexpr uint32_t kParent = 0x80140000, kChild = 0x80141000;  // child k at + 0x40 k
constexpr uint32_t kTable = 0x80150000;  // the frame's texture-coordinate table
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kOffset = 0x800C1C86;

class St17UvanimTest : public St17Test {
 protected:
  St17UvanimTest() {
    also_writes(kTable, 16);   // entries 0 and 1 of the frame's texture-coordinate table
    also_writes(kOffset, 2);   // the map streams' scroll offset halfword
    // The map cell table's records (12 bytes each) whose cells the stream moves.
    also_writes(kCells, 48);
    declare_work(kParent + 0x40, 36);  // a second stream work, outside the pools
    // The parent and the children it allocates: 36-byte event works outside the pools.
    declare_work(kParent, 36);
    for (uint32_t k = 0; k < 5; ++k) declare_work(kChild + 0x40 * k, 36);
    record({"Close_EVE_WORK"});
    answer_import("func_800316BC", [this](const port_test::import_call&) {
      if (free_works.empty()) return 0u;
      const uint32_t a = free_works.front();
      free_works.erase(free_works.begin());
      return a;
    });
    answer_import("func_8003AC24", [](const port_test::import_call& c) { return 0x80160000 + c.args[0]; });
    // The sprite record's table word, and the entry copies of the table.
    answer_import("func_8002DC84", [this](const port_test::import_call& c) {
      frames.push_back(c.args[3]);
      poke32(c.args[0] + 8, kTable);
      return 0u;
    });
    answer_import("func_8002DD1C", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 8; ++i) poke8(c.args[0] + i, peek8(c.args[1] + 8 * c.args[2] + i));
      return 0u;
    });
    answer_import("func_8002DE04", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 8; ++i) poke8(c.args[0] + 8 * c.args[1] + i, peek8(c.args[2] + i));
      return 0u;
    });
    fill(kParent, 36, 0);
    fill(kChild, 0x200, 0);
    fill(kTable, 16, 0xEE);
  }
  std::vector<uint8_t> entry(uint32_t n) { return bytes(kTable + 8 * n, 8); }
  std::vector<uint32_t> free_works{kChild, kChild + 0x40, kChild + 0x80, kChild + 0xC0,
                                   kChild + 0x100};
  std::vector<uint32_t> frames;
  // An animator's frame on its sprite record: the record filled from the
  // resource (+28) at entry 0 and frame f, entry 0 copied out, rewritten and
  // copied back.
  static std::vector<expected_call> cell_calls(uint32_t resource, uint32_t f) {
    return {{"func_8002DC84", {any_word, resource, 0, f}},
            {"func_8002DD1C", {any_word, kTable, 0}},
            {"func_8002DE04", {kTable, 0, any_word}}};
  }
  // The frame's entry 0 with the u bytes of its four corners rewritten,
  // its v bytes and entry 1 as they were.
  void expect_entry0(uint32_t u0, uint32_t u1, uint32_t u2, uint32_t u3) {
    expect_effect(kTable, 16, {{0, 1, u0 & 0xFF}, {2, 1, u1 & 0xFF}, {4, 1, u2 & 0xFF}, {6, 1, u3 & 0xFF}});
  }
  // The map's cell z values (cells 1 and 2 at 12n + 4) and the applied
  // stream offset.
  void expect_stream(int z1, int z2, int offset) {
    expect_effect(kCells, 48, {{16, 2, uint32_t(z1) & 0xFFFF}, {28, 2, uint32_t(z2) & 0xFFFF}});
    expect_effect(kOffset, 2, {{0, 2, uint32_t(offset) & 0xFFFF}});
  }
  void step(uint32_t routine, uint32_t w, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(w, fields);
    call(routine, w);
  }
};

// The parent's run, and the spawn at its own row, make the same five
// animators and close the parent.
TEST_F(St17UvanimTest, ParentSpawnsFiveAnimatorsAndLeaves) {
  put_words(0x8011C5A4, {10, 11, 12, 13, 14});
  for (const uint32_t entry : {0x8011475Cu, kRun}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    import_calls.clear();
    fill_pattern(kChild, 0x200);
    fill(kParent, 36, 0);
    poke8(kParent + 6, 0x20);
    free_works = {kChild, 0, kChild + 0x80, kChild + 0xC0, kChild + 0x100};
    // Five works asked for, each one given named by its id; the parent
    // closed.
    std::vector<expected_call> calls;
    for (uint32_t k = 0; k < 5; ++k) {
      calls.push_back({"func_800316BC"});
      if (k != 1) calls.push_back({"func_8003AC24", {10 + k}});
    }
    calls.push_back({"Close_EVE_WORK", {kParent}});
    // Each animator given: class 6 of its number, alive, a child, its
    // counters at 0, its resource, kept across rooms as the parent is.
    for (uint32_t k : {0u, 2u, 3u, 4u}) {
      const uint32_t w = kChild + 0x40 * k;
      expect_effect(w, {{0, 1, 1}, {2, 2, 6 + 256 * k}, {6, 1, peek8(w + 6) | 0x20u}, {12, 2, 0}, {15, 1, 1},
                        {28, 4, 0x80160000u + 10 + k}});
    }
    expect_effect(kChild + 0x40, {});
    step(entry, kParent, calls, {});
    for (uint32_t k : {0u, 2u, 3u}) {
      SCOPED_TRACE(k);
      const uint32_t w = kChild + 0x40 * k;
      EXPECT_EQ(peek16(w + 2), 6u + 256 * k);
      EXPECT_EQ(peek8(w), 1u);
      EXPECT_EQ(peek8(w + 15), 1u);
      EXPECT_EQ(peek8(w + 6) & 0x20, 0x20u);
      EXPECT_EQ(peek32(w + 28), 0x80160000u + 10 + k);
    }
    EXPECT_EQ(peek32(kChild + 0x100 + 28), 0x80160000u + 14) << "the fifth takes the fifth id";
    EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{kParent});
  }
  // A child runs its step routine by its animator number.
  put_words(0x8011C60C, {0x80170000, 0x80170100, 0x80170200, 0x80170300, 0x80170400});
  step(kRun, kChild + 0xC0, {{0x80170300u, {kChild + 0xC0}}}, {});
  step(kRelease, kChild, {{"Close_EVE_WORK", {kChild}}}, {});
  // Without the parent's keep bit the children are not kept either.
  import_calls.clear();
  fill(kChild, 0x200, 0);
  poke8(kParent + 6, 0x00);
  free_works = {kChild};
  std::vector<expected_call> calls = {{"func_800316BC"}, {"func_8003AC24", {10}}};
  for (int k = 1; k < 5; ++k) calls.push_back({"func_800316BC"});
  calls.push_back({"Close_EVE_WORK", {kParent}});
  expect_effect(kChild, {{0, 1, 1}, {2, 2, 6}, {12, 2, 0}, {15, 1, 1}, {28, 4, 0x80160000u + 10}});
  step(0x8011475C, kParent, calls, {});
  EXPECT_EQ(peek8(kChild + 6) & 0x20, 0u);
}

TEST_F(St17UvanimTest, StripCyclesEvery32FramesThroughTheWrap) {
  put_halves(kTable, {0x1100, 0x2200, 0x3300, 0x4400});
  std::vector<uint32_t> starts;
  for (int i = 0; i < 300; ++i) {
    const uint32_t b = (uint32_t(i + 1) * 8) & 0xC0;  // the strip of the 8-bit count
    expect_entry0(b + 6, b + 1, b + 61, b + 63);
    step(kStrip, kChild, cell_calls(0, 4), {{12, 1, uint32_t(i + 1) & 0xFF}});
    if (i % 8 == 0 || i >= 250) starts.push_back(peek8(kTable));
  }
  EXPECT_EQ(peek8(kChild + 12), 300u & 0xFF);
  // Frame t (1-based) shows strip (t * 8 & 0xC0): 6, 70, 134, 198 by eights.
  EXPECT_EQ(std::vector<uint32_t>(starts.begin(), starts.begin() + 5),
            (std::vector<uint32_t>{6, 70, 134, 198, 6}));
  EXPECT_EQ(entry(0), (std::vector<uint8_t>{(300 * 8 & 0xC0) + 6, 0x11, (300 * 8 & 0xC0) + 1, 0x22,
                                            (300 * 8 & 0xC0) + 61, 0x33, (300 * 8 & 0xC0) + 63, 0x44}));
  EXPECT_EQ(frames.back(), 4u);
}

TEST_F(St17UvanimTest, SequencesChangeCellOnTheFramesCount) {
  // Animator 1's table: cells 0..13 each for 2 frames; entry 1 has 0 frames.
  for (uint32_t i = 0; i < 14; ++i) {
    poke8(0x8011C5B8 + 2 * i, i);
    poke8(0x8011C5B8 + 2 * i + 1, i == 1 ? 0 : 2);
  }
  // Cell c at b = 48c: (b + 1, b + 46, b + 1, b + 46).
  expect_entry0(1, 46, 1, 46);
  step(kCellsA, kChild, cell_calls(0, 4), {{12, 1, 1}});
  EXPECT_EQ(peek8(kTable), 1u);
  expect_entry0(49, 94, 49, 94);
  step(kCellsA, kChild, cell_calls(0, 4), {{12, 1, 0}, {13, 1, 1}});
  EXPECT_EQ(bytes(kTable, 8)[0], 48u + 1);
  EXPECT_EQ(bytes(kTable, 8)[2], 48u + 46);
  // A frames byte of 0 waits for the wrap.
  for (uint32_t i = 0; i < 255; ++i) {
    expect_entry0(49, 94, 49, 94);
    step(kCellsA, kChild, cell_calls(0, 4), {{12, 1, i + 1}});
  }
  expect_entry0(97, 142, 97, 142);
  step(kCellsA, kChild, cell_calls(0, 4), {{12, 1, 0}, {13, 1, 2}});
  // Animator 2 takes animator 1's cells at its own index and timing.
  put_halves(0x8011C5D4, {0x0100, 0x0100, 0x0100, 0x0100, 0x0100});
  frames.clear();
  const uint32_t w = kChild + 0x40;
  // One frame an entry; wrapped after 5 entries.
  // Animator 1's cell m at b = 48m: (b + 46, b + 46, b + 1, b + 1).
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t b = 48 * ((i + 1) % 5);
    expect_entry0(b + 46, b + 46, b + 1, b + 1);
    step(kCellsB, w, cell_calls(0, 5), {{12, 1, 0}, {13, 1, (i + 1) % 5}});
  }
  expect_entry0(94, 94, 49, 49);
  step(kCellsB, w, cell_calls(0, 5), {{12, 1, 0}, {13, 1, 1}});
  EXPECT_EQ(bytes(kTable, 8)[0], 48u + 46);
  EXPECT_EQ(frames.back(), 5u);
}

// Animator 3 takes the shared cells at its own index and timing (nine
// entries), from frame 6, with its own corner order.
TEST_F(St17UvanimTest, ThirdCellAnimatorUsesItsOwnFramesAndCorners) {
  for (uint32_t i = 0; i < 14; ++i) {
    poke8(0x8011C5B8 + 2 * i, i + 2);
    poke8(0x8011C5B8 + 2 * i + 1, 9);
  }
  for (uint32_t i = 0; i < 9; ++i) put_halves(0x8011C5E0 + 2 * i, {0x0155});  // 1 frame each
  const uint32_t w = kChild + 0x80;
  poke8(w + 12, 0);
  poke8(w + 13, 0);
  // Animator 1's cell m + 2 at b = 48 (m + 2): (b, b + 47, b, b + 47).
  expect_entry0(144, 191, 144, 191);
  step(0x80114AA0, w, cell_calls(0, 6), {{12, 1, 0}, {13, 1, 1}});
  EXPECT_EQ(frames, std::vector<uint32_t>{6});
  // Cell 3 (entry 1): b = 144.
  EXPECT_EQ(entry(0), (std::vector<uint8_t>{144, 0xEE, 144 + 47, 0xEE, 144, 0xEE, 144 + 47, 0xEE}));
  // Wrapped after 9 entries.
  for (uint32_t i = 1; i < 9; ++i) {
    const uint32_t b = 48 * ((i + 1) % 9 + 2);
    expect_entry0(b, b + 47, b, b + 47);
    step(0x80114AA0, w, cell_calls(0, 6), {{12, 1, 0}, {13, 1, (i + 1) % 9}});
  }
  EXPECT_EQ(entry(0)[0], 96u);  // cell 2
  EXPECT_EQ(entry(1), (std::vector<uint8_t>(8, 0xEE)));
}

TEST_F(St17UvanimTest, GridWritesBothEntriesOfFrame7) {
  for (uint32_t i = 0; i < 12; ++i) {
    poke8(0x8011C5F4 + 2 * i, 7);
    poke8(0x8011C5F4 + 2 * i + 1, 9);
  }
  // Cell 7 (column 1, row 1) at the first entry's 9th frame: not yet.
  // Both entries whole from (x, y) = (40, 40).
  expect_effect(kTable, 16, {{0, 1, 75}, {1, 1, 124}, {2, 1, 78}, {3, 1, 143}, {4, 1, 44}, {5, 1, 124},
                             {6, 1, 41}, {7, 1, 143}, {8, 1, 72}, {9, 1, 105}, {10, 1, 75}, {11, 1, 124},
                             {12, 1, 47}, {13, 1, 105}, {14, 1, 44}, {15, 1, 124}});
  step(kGrid, kChild,
       {{"func_8002DC84", {any_word, 0, 0, 7}}, {"func_8002DE04", {kTable, 0, any_word}},
        {"func_8002DE04", {kTable, 1, any_word}}},
       {{12, 1, 1}});
  EXPECT_EQ(entry(0), (std::vector<uint8_t>{75, 124, 78, 143, 44, 124, 41, 143}));
  EXPECT_EQ(entry(1), (std::vector<uint8_t>{72, 105, 75, 124, 47, 105, 44, 124}));
  EXPECT_EQ(frames.back(), 7u);
}

TEST_F(St17UvanimTest, MapStreamsTwiceWithoutDoubleShiftAndEnds) {
  fill(kCells, 48, 0);
  for (uint32_t n = 1; n <= 2; ++n) {
    poke16(kCells + 12 * n + 4, 1000 * n);
    poke32(kCells + 12 * n + 8, 0x80170000);
  }
  poke16(kCells + 4, 77);
  poke32(kCells + 8, 0x80170000);
  poke16(kOffset, 0);
  put_words(0x8011C648, {kStream, kStreamEnd});
  const uint32_t a = kParent, b = kParent + 0x40;
  fill(b, 36, 0);
  poke8(a + 3, 0);
  expect_stream(1000 - 512, 2000 - 512, -512);
  step(kStreamKinds, a, {{kStream, {a}}}, {{8, 1, 1}});
  EXPECT_EQ(peek_s16(kOffset), -512);
  EXPECT_EQ(peek_s16(kCells + 12 + 4), 1000 - 512);
  EXPECT_EQ(peek16(kCells + 4), 77u) << "cell 0 never moves";
  expect_stream(1000 - 512, 2000 - 512, -512);
  step(kStream, b, {}, {{8, 1, 1}});  // a second stream starts on the offset applied
  EXPECT_EQ(peek_s16(kCells + 12 + 4), 1000 - 512);
  std::vector<int32_t> offsets;
  for (int i = 0; i < 16; ++i) {
    // On by 64 a frame; the sixteenth jumps back by a period.
    const int d = i < 15 ? -512 + 64 * (i + 1) : -512;
    expect_stream(1000 + d, 2000 + d, d);
    step(kStream, a, {}, {});
    offsets.push_back(peek_s16(kOffset));
  }
  EXPECT_EQ(offsets.front(), -448);
  EXPECT_EQ(offsets[14], 448);
  EXPECT_EQ(offsets[15], -512) << "back by a period after 16 frames";
  EXPECT_EQ(peek_s16(kCells + 24 + 4), 2000 - 512);
  expect_stream(1000 - 448, 2000 - 448, -448);
  step(kStream, a, {}, {});
  poke8(a + 3, 1);
  expect_stream(1000, 2000, 0);  // the cells back, no offset
  step(kStreamKinds, a, {{kStreamEnd, {a}}}, {});
  EXPECT_EQ(peek_s16(kCells + 12 + 4), 1000);
  EXPECT_EQ(peek_s16(kCells + 24 + 4), 2000);
  EXPECT_EQ(peek16(kOffset), 0u);
  EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{a});
}

TEST_F(St17UvanimTest, MapStreamWithNoCellsOnlyMovesTheOffset) {
  fill(kCells, 24, 0);
  poke16(kOffset, 0);
  expect_effect(kCells, 48, {});
  expect_effect(kOffset, 2, {{0, 2, uint32_t(-512) & 0xFFFF}});
  step(kStream, kParent, {}, {{8, 1, 1}});
  expect_effect(kCells, 48, {});
  expect_effect(kOffset, 2, {{0, 2, uint32_t(-448) & 0xFFFF}});
  step(kStream, kParent, {}, {});
  EXPECT_EQ(peek_s16(kOffset), -448);
  EXPECT_EQ(peek16(kCells + 12 + 4), 0u);
}

}  // namespace st17_uvanim_test

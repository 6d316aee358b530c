// q5_st00's texture shift: a missing data block ends its set-up, which
// saves the six texture records; each step rebuilds the first records from
// the saved copies by k = 1..63 (0 on the wrap frame) and moves the sheets'
// frames in place, cumulatively, skipping a count-0 sheet.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_uv_shift_test {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kData = 0x80130000;     // blocks, their records and textures
constexpr uint32_t kFrames = 0x80138000;   // one frame table per sheet, 0x100 apart
constexpr uint32_t kSlots = 0x80122640;

class St00UvShiftTest : public st00_stage::St00Test {
 protected:
  St00UvShiftTest() : St00Test() {
    declare_work(kWork, 36);  // the event work, seeded outside the pools
    also_writes(kSlots, 6 * 32);  // the six 32-byte texture save slots
    also_writes(kFrames, 0x400);  // the four sheets' frame tables the shift slides
    // The blocks' texture records the shift writes (kData + 0x100 n + 0x80).
    for (uint32_t n = 0; n < 8; ++n) also_writes(kData + 0x100 * n + 0x80, 0x40);
    load(&q5_st00::kModule);
    // The event work over what its record held (the pattern), as the
    // allocator hands it out (state 0).
    fill_pattern(kWork, 36);
    as_allocated(kWork, false);
    fill_pattern(kSlots, 6 * 32);
    put_words(0x8011CE7C, {10, 11, 12});
    // Block n at kData + 0x100 n: its two records lead to two textures.
    for (uint32_t n = 0; n < 3; ++n) {
      const uint32_t b = kData + 0x100 * n;
      put_words(b + 24, {b + 0x40, b + 0x50});
      poke32(b + 0x40 + 8, b + 0x80);
      poke32(b + 0x50 + 8, b + 0xA0);
      for (uint32_t i = 0; i < 8; ++i) {
        poke32(b + 0x80 + 4 * i, 0x00100020 + n);
        poke32(b + 0xA0 + 4 * i, 0x55555555);
      }
    }
    // Sheets: ids 20..23, frame counts 2, 0, 1, 1.
    const uint32_t counts[] = {2, 0, 1, 1};
    for (uint32_t s = 0; s < 4; ++s) put_words(0x8011CE88 + 16 * s, {20 + s, s, 0, counts[s]});
    answer_import("func_8003AC24", [this](const port_test::import_call& c) {
      if (missing == c.args[0]) return 0u;
      if (c.args[0] >= 20) return 0x80140000 + 0x100 * (c.args[0] - 20);
      return 0xA0000000 | (kData + 0x100 * (c.args[0] - 10));  // a masked address
    });
    answer_import("func_800176DC", [this](const port_test::import_call& c) {
      for (uint32_t k = 0; k < 32 * c.args[2]; k += 4) poke32(c.args[1] + k, peek32(c.args[0] + k));
      return 0u;
    });
    answer_import("func_8002DC84", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 8, kFrames + 0x100 * ((c.args[1] - 0x80140000) / 0x100));
      return 0u;
    });
    answer_import("func_8002DD1C", [this](const port_test::import_call& c) {
      const uint32_t from = c.args[1] + 8 * c.args[2];
      put_words(c.args[0], {peek32(from), peek32(from + 4)});
      return 0u;
    });
    answer_import("func_8002DE04", [this](const port_test::import_call& c) {
      put_words(c.args[0] + 8 * c.args[1], {peek32(c.args[2]), peek32(c.args[2] + 4)});
      return 0u;
    });
    answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  }
  uint32_t missing = 0;

  // The set-up's calls with all three blocks found: the three lookups, then
  // the six record saves (record & 0xFFFFFF, slot, one block).
  static std::vector<expected_call> init_calls() {
    return {{"func_8003AC24", {10}},
            {"func_8003AC24", {11}},
            {"func_8003AC24", {12}},
            {"func_800176DC", {0x00130080, 0x80122640, 1}},
            {"func_800176DC", {0x001300A0, 0x80122660, 1}},
            {"func_800176DC", {0x00130180, 0x80122680, 1}},
            {"func_800176DC", {0x001301A0, 0x801226A0, 1}},
            {"func_800176DC", {0x00130280, 0x801226C0, 1}},
            {"func_800176DC", {0x001302A0, 0x801226E0, 1}}};
  }
  // The running work as the set-up leaves it: state 1, the counters and
  // +20 cleared, the three blocks' addresses masked to 24 bits; and each
  // block's two texture records saved in turn into the six slots (the
  // first records' words 0x00100020 + n, the second ones' 0x55555555).
  void init_effect() {
    expect_effect(kWork, {{8, 1, 1},
                          {11, 1, 0},
                          {12, 4, 0},
                          {20, 4, 0},
                          {24, 4, 0x00130000},
                          {28, 4, 0x00130100},
                          {32, 4, 0x00130200}});
    std::vector<field_value> saved;
    for (uint32_t n = 0; n < 3; ++n)
      for (uint32_t i = 0; i < 8; ++i) {
        saved.push_back({0x40 * n + 4 * i, 4, 0x00100020 + n});
        saved.push_back({0x40 * n + 0x20 + 4 * i, 4, 0x55555555});
      }
    expect_effect(kSlots, 6 * 32, saved);
  }
  // A step's calls: each sheet's record set up from its looked-up sheet
  // (entry, frame), then each of its `count` frames read and written back.
  static std::vector<expected_call> step_calls() {
    std::vector<expected_call> out;
    const uint32_t counts[] = {2, 0, 1, 1};
    for (uint32_t s = 0; s < 4; ++s) {
      out.push_back({"func_8003AC24", {20 + s}});
      out.push_back({"func_8002DC84", {any_word, 0x80140000 + 0x100 * s, s, 0}});
      for (uint32_t j = 0; j < counts[s]; ++j) {
        out.push_back({"func_8002DD1C", {any_word, 0x80138000 + 0x100 * s, j}});
        out.push_back({"func_8002DE04", {0x80138000 + 0x100 * s, j, any_word}});
      }
    }
    return out;
  }
};

// A missing block ends the set-up with the work released; found blocks
// are kept masked to 24 bits and their records saved.
TEST_F(St00UvShiftTest, SetUpFindsBlocksAndSavesRecords) {
  missing = 11;
  // Block 10 was found and kept before block 11 was missed.
  expect_effect(kWork, {{24, 4, 0x00130000}});
  expect_calls({{"func_8003AC24", {10}}, {"func_8003AC24", {11}}, {"Close_EVE_WORK", {kWork}}});
  call(0x80118FF4, kWork);
  EXPECT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_TRUE(calls_of("func_800176DC").empty());

  missing = 0;
  poke32(kWork + 12, 77);
  init_effect();
  expect_calls(init_calls());
  call(0x80118FF4, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 12), 0u);
  EXPECT_EQ(peek32(kWork + 28), (kData + 0x100) & 0xFFFFFF);
  EXPECT_EQ(peek32(kSlots), 0x00100020u);
  EXPECT_EQ(peek32(kSlots + 0x20), 0x55555555u);
  EXPECT_EQ(peek32(kSlots + 0x80), 0x00100022u);
}

// Steps 1..63 write k = 1..63, the wrap frame k = 0 with the phase back at
// 0; the second records are untouched; sheet frames move one a step and
// back 63 on the wrap, cumulatively; a count-0 sheet is left alone.
TEST_F(St00UvShiftTest, StepsCycleThroughSixtyFour) {
  init_effect();
  expect_calls(init_calls());
  call(0x80118FF4, kWork);
  put_words(kFrames, {0x11001000, 0x13001200, 0x21002000, 0x23002200});
  put_words(kFrames + 0x100, {0x31003000, 0x33003200});
  fill(kFrames + 0x200, 0x200, 0x80);  // sheets 2 and 3
  std::vector<uint32_t> ks;
  for (uint32_t t = 1; t <= 65; ++t) {
    // The phase one step on (back to 0 on the wrap), the counter mod 16.
    expect_effect(kWork, {{11, 1, t % 16}, {12, 4, (t % 64) * 0x1000}});
    // Each block's first record rebuilt from its save with k = t mod 64 on
    // both halves of every word.
    const uint32_t k = t % 64;
    for (uint32_t n = 0; n < 3; ++n) {
      std::vector<field_value> words;
      for (uint32_t i = 0; i < 8; ++i) words.push_back({4 * i, 4, 0x00100020 + n + k * 0x10001});
      expect_effect(kData + 0x100 * n + 0x80, 0x40, words);
    }
    // The sheets' frames: their u bytes k on from where they started
    // (sheet 0's two frames from 0, sheets 2 and 3 from 0x80); sheet 1
    // has none to move.
    {
      std::vector<field_value> frames;
      for (uint32_t b = 0; b < 4; ++b) {
        frames.push_back({2 * b, 1, k});
        frames.push_back({8 + 2 * b, 1, k});
        frames.push_back({0x200 + 2 * b, 1, 0x80 + k});
        frames.push_back({0x300 + 2 * b, 1, 0x80 + k});
      }
      expect_effect(kFrames, 0x400, frames);
    }
    expect_calls(step_calls());
    call(0x8011917C, kWork);
    if (t == 1 || t == 63 || t == 64 || t == 65)
      ks.push_back((peek32(kData + 0x80) - 0x00100020) & 0xFFFF);
    if (t == 2) {
      EXPECT_EQ(peek32(kData + 0x200 + 0x80 + 28), 0x00100022u + 2 * 0x10001);
      EXPECT_EQ(peek8(kFrames), 0x02u);
      EXPECT_EQ(peek8(kFrames + 1), 0x10u);
      EXPECT_EQ(peek8(kFrames + 8), 0x02u);
    }
  }
  EXPECT_EQ(ks, (std::vector<uint32_t>{1, 63, 0, 1}));
  EXPECT_EQ(peek32(kWork + 12), 0x1000u);
  EXPECT_EQ(peek32(kData + 0xA0), 0x55555555u);
  // 65 steps: 64 of +1 and the wrap's -63 leave +1 on sheet 0's frames.
  EXPECT_EQ(peek8(kFrames + 2), 0x01u);
  EXPECT_EQ(peek8(kFrames + 14), 0x01u);
  EXPECT_EQ(peek8(kFrames + 15), 0x23u);
  EXPECT_EQ(peek8(kFrames + 0x100), 0x00u);  // count 0
}

}  // namespace st00_uv_shift_test

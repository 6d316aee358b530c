// q5_st00's palette works: the 72-byte fade's blend steps and copy slot,
// its channel arithmetic, subtype 1's rewind, fades of 0 and of 128+
// steps, a script over at its set-up, a held last entry, and
// the event-work form on its own tables.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_clut_fade_test {

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kClut = 0x800AD168;
constexpr uint32_t kScripts = 0x8011CF28, kSlots = 0x8011CF38;
constexpr uint32_t kScript = 0x80120000;
constexpr uint32_t kSetUp = 0x801193D4, kRun = 0x80119470, kFrame = 0x80119518;
// Row 1 of the buffer holds colours A (column 0) and B (column 16).
constexpr uint32_t kRowA = kClut + 512, kRowB = kClut + 512 + 32;
constexpr uint32_t kDest = kClut + 2 * 0x300;

class St00ClutFadeTest : public st00_stage::St00Test {
 protected:
  St00ClutFadeTest() : St00Test() {
    declare_work(kWork, 72);  // the fade's work, seeded outside the pools
    // The palette buffer's entries the fades write (0x800AD768 to 0x800AD807).
    also_writes(0x800AD768, 0xA0);
    load(&q5_st00::kModule);
    fresh();
    for (uint32_t i = 0; i < 16; ++i) {
      poke16(kRowA + 2 * i, 31 | 31 << 10);  // red 31, blue 31
      poke16(kRowB + 2 * i, 31 << 5);        // green 31
    }
    for (uint32_t s = 0; s < 4; ++s) {
      poke32(kScripts + 4 * s, kScript);
      put_words(kSlots + 4 * s, {0x00010300});  // first colour 0x300, blending
    }
    answer_import("func_80031988", [](const port_test::import_call&) { return 0u; });
    answer_import("func_800176DC", [](const port_test::import_call&) { return 0u; });
  }
  // The work over what its record held (the pattern), as the allocator
  // hands it out: subtype 0, state 0, the fade's bytes +12, +13 cleared.
  void fresh() {
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
  }
  // Entries {column, row, steps, control}.
  void script(std::vector<std::vector<uint8_t>> entries) {
    uint32_t at = kScript;
    for (const auto& e : entries) {
      for (uint32_t k = 0; k < 4; ++k) poke8(at + k, e[k]);
      at += 4;
    }
  }
  // A work as the set-up or a script step leaves it: state 1, the fade of
  // `steps` from colours `from` to `to`, counter 0, the script's current
  // entry.
  void fade_effect(uint32_t steps, uint32_t from, uint32_t to, uint32_t entry) {
    expect_effect(kWork, {{8, 1, 1}, {12, 1, steps}, {13, 1, 0}, {20, 4, from}, {24, 4, to},
                          {28, 4, kScript}, {32, 4, entry}});
  }
  // Colour A (red 31, blue 31) and colour B (green 31) of row 1.
  static constexpr uint32_t kA = 31 | 31 << 10, kB = 31 << 5;
  // Colour a blended toward b by t of m steps, each channel a + (b - a) t
  // / m truncated toward zero, with bit 15 set; a fade of 0 steps shows a.
  static uint32_t blend(uint32_t a, uint32_t b, int32_t t, int32_t m) {
    uint32_t out = 0x8000;
    for (uint32_t shift : {0u, 5u, 10u}) {
      const int32_t ca = int32_t(a >> shift) & 31, cb = int32_t(b >> shift) & 31;
      out |= uint32_t(m == 0 ? ca : ca + (cb - ca) * t / m) << shift;
    }
    return out;
  }
  // The palette entries the fades may write: the 16 colours of the slot
  // at `dest` all `colour`, nothing else.
  void expect_slot(uint32_t dest, uint32_t colour) {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 16; ++i) f.push_back({dest - 0x800AD768 + 2 * i, 2, colour});
    expect_effect(0x800AD768, 0xA0, f);
  }
  std::vector<uint32_t> rgb(uint32_t at) {
    const uint32_t c = peek16(at);
    return {c & 31, (c >> 5) & 31, (c >> 10) & 31, c >> 15};
  }
};

// A fade of 4 steps writes t = 1..4 from A to B: red 31 -> 0 as 24, 16,
// 8, 0, green 0 -> 31 as 7, 15, 23, 31; the next frame steps the script
// and writes the target again as the next fade's start.
TEST_F(St00ClutFadeTest, FadeStepsTruncateTowardZero) {
  script({{0, 1, 1, 0}, {16, 1, 4, 0}, {16, 1, 4, 0xFF}});
  fade_effect(4, kRowA, kRowB, kScript + 4);  // the first step taken: A to B
  call(kSetUp, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  std::vector<std::vector<uint32_t>> seen;
  for (uint32_t t = 0; t < 6; ++t) {
    // Frames 1 to 4 count; the fifth steps on to the held last entry.
    if (t == 4)
      fade_effect(4, kRowB, kRowB, kScript + 8);
    else
      expect_effect(kWork, {{13, 1, t < 4 ? t + 1 : 1}});
    expect_slot(kDest, t < 4 ? blend(kA, kB, int32_t(t) + 1, 4) : blend(kB, kB, 0, 4));
    call(kRun, kWork);
    seen.push_back(rgb(kDest + 30));
  }
  EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{24, 7, 24, 1},
                                                      {16, 15, 16, 1},
                                                      {8, 23, 8, 1},
                                                      {0, 31, 0, 1},
                                                      {0, 31, 0, 1},
                                                      {0, 31, 0, 1}}));
}

// A copy slot writes only on the frames of a script step, from +20.
TEST_F(St00ClutFadeTest, CopySlotWritesOnStepFrames) {
  put_words(kSlots, {0x00000300});
  script({{0, 1, 2, 0}, {16, 1, 2, 0x80}});
  fade_effect(2, kRowA, kRowB, kScript + 4);
  call(kSetUp, kWork);
  import_calls.clear();
  for (uint32_t t = 0; t < 6; ++t) {
    // The third frame jumps back to entry 0 (B to A), the sixth goes on to
    // entry 1 (A to B); the others count.
    if (t == 2)
      fade_effect(2, kRowB, kRowA, kScript);
    else if (t == 5)
      fade_effect(2, kRowA, kRowB, kScript + 4);
    else
      expect_effect(kWork, {{13, 1, t % 3 + 1}});
    // The steps come on frames 3 and 6 (the counter past 2): entry 1 jumps
    // back to entry 0, so the colours faded from are B then A.
    if (t == 2)
      expect_calls({{"func_800176DC", {kRowB, kDest, 1}}});
    else if (t == 5)
      expect_calls({{"func_800176DC", {kRowA, kDest, 1}}});
    else
      expect_calls({});
    call(kRun, kWork);
  }
  const auto copies = calls_of("func_800176DC");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].args[1], kDest);
  EXPECT_EQ(copies[0].args[2], 1u);
}

// Subtype 1 starts its script over when the frame's entry has column 0x70
// and runs the plain frame from then on; other subtypes do not.
TEST_F(St00ClutFadeTest, SubtypeOneRewindsAtColumn0x70) {
  constexpr uint32_t kOther = 0x80120100;
  for (uint32_t sub : {1u, 2u}) {
    SCOPED_TRACE(sub);
    fresh();
    poke8(kWork + 3, sub);
    poke32(kScripts + 4 * sub, kOther);
    put_words(kOther, {0x00020170, 0x00020100});
    // The colours at column 0x70 of row 1: red 10, green 20, blue 4.
    for (uint32_t i = 0; i < 16; ++i) poke16(kClut + 512 + 2 * (0x70 + i), 10 | 20 << 5 | 4 << 10);
    // From entry 0 (column 0x70) on to entry 1 (column 0), 2 steps.
    expect_effect(kWork, {{8, 1, 1}, {12, 1, 2}, {13, 1, 0}, {20, 4, kClut + 512 + 2 * 0x70},
                          {24, 4, kRowA}, {28, 4, kOther}, {32, 4, kOther + 4}});
    call(kSetUp, kWork);
    poke32(kWork + 32, kOther);
    poke32(kWork + 28, kScript);  // the rewind puts the first entry back
    expect_effect(kWork, sub == 1 ? std::vector<field_value>{{8, 1, 2}, {13, 1, 1}, {28, 4, kOther}}
                                  : std::vector<field_value>{{13, 1, 1}});
    // The fade's first frame of two from those colours toward A.
    expect_slot(kDest, blend(10 | 20 << 5 | 4 << 10, kA, 1, 2));
    call(kRun, kWork);
    EXPECT_EQ(peek8(kWork + 8), sub == 1 ? 2u : 1u);
    EXPECT_EQ(peek32(kWork + 28), sub == 1 ? kOther : kScript);
  }
}

// Each subtype writes the colours of its own 4-byte slot.
TEST_F(St00ClutFadeTest, EachSubtypeFadesItsOwnSlot) {
  script({{0, 1, 1, 0}, {16, 1, 4, 0}, {16, 1, 4, 0xFF}});
  for (uint32_t sub : {1u, 3u}) {
    SCOPED_TRACE(sub);
    put_words(kSlots + 4 * sub, {0x00010310u + 0x10 * sub});
    fresh();
    poke8(kWork + 3, sub);
    const uint32_t dest = kClut + 2 * (0x310 + 0x10 * sub);
    poke16(dest, 0);
    fade_effect(4, kRowA, kRowB, kScript + 4);
    call(kSetUp, kWork);
    expect_effect(kWork, {{13, 1, 1}});
    expect_slot(dest, blend(kA, kB, 1, 4));
    call(kRun, kWork);
    EXPECT_EQ(rgb(dest), (std::vector<uint32_t>{24, 7, 24, 1}));
  }
}

// Blending fades of 0 steps show their start; 128 or more steps end on
// their first frame.
TEST_F(St00ClutFadeTest, ZeroStepFadeShowsItsStart) {
  script({{0, 1, 0, 0}, {16, 1, 0, 0}, {0, 1, 200, 0}, {16, 1, 3, 0xFF}});
  fade_effect(0, kRowA, kRowB, kScript + 4);
  call(kSetUp, kWork);  // 0 steps: steps on to entry 1 at once
  poke8(kWork + 13, 0);
  poke8(kWork + 12, 0);
  expect_effect(kWork, {});  // the slot's colours only
  expect_slot(kDest, blend(kA, kB, 0, 0));
  call(0x80119580, kWork);
  EXPECT_EQ(rgb(kDest), (std::vector<uint32_t>{31, 0, 31, 1}));
  fill(kWork + 12, 2, 0);
  poke32(kWork + 32, kScript + 8);  // 200 steps: -56
  poke8(kWork + 12, 200);
  // -56 steps: the step at once, on to entry 3 (B to B, 3 steps).
  expect_effect(kWork, {{12, 1, 3}, {13, 1, 0}, {20, 4, kRowB}, {24, 4, kRowB}, {32, 4, kScript + 12}});
  expect_slot(kDest, blend(kB, kB, 0, 3));
  call(kRun, kWork);
  EXPECT_EQ(peek32(kWork + 32), kScript + 12);
}

// A first entry of 0 steps with control 0xFF ends the script at set-up;
// the frame routine steps only past the count, so there a 0xFF entry is
// taken again and again and its colours hold without a release.
TEST_F(St00ClutFadeTest, ReleasesOnlyAtSetUp) {
  script({{0, 1, 0, 0xFF}});
  expect_calls({{"func_80031988", {kWork}}});
  // The first entry's step ends the script (the release is a stand-in).
  expect_effect(kWork, {{8, 1, 1}, {12, 1, 0}, {13, 1, 0}, {20, 4, kRowA}, {24, 4, kRowA},
                        {28, 4, kScript}, {32, 4, kScript}});
  call(kSetUp, kWork);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);

  import_calls.clear();
  fresh();
  script({{0, 1, 1, 0}, {16, 1, 0, 0xFF}});
  fade_effect(0, kRowA, kRowB, kScript + 4);
  call(kSetUp, kWork);
  for (int t = 0; t < 5; ++t) {
    poke16(kDest, 0);
    // The held entry taken again: B to B, the counter back to 0.
    expect_effect(kWork, {{12, 1, 0}, {13, 1, 0}, {20, 4, kRowB}, {24, 4, kRowB}, {32, 4, kScript + 4}});
    expect_slot(kDest, blend(kB, kB, 0, 0));
    call(kFrame, kWork);
    EXPECT_EQ(rgb(kDest), (std::vector<uint32_t>{0, 31, 0, 1})) << t;
  }
  EXPECT_TRUE(calls_of("func_80031988").empty());
}

// The event-work form runs the palette animation on its own tables.
TEST_F(St00ClutFadeTest, EventWorkFormUsesItsTables) {
  poke32(0x8011D10C, kScript);
  put_words(0x8011D178, {0x00100300, 0x00000001});  // first 0x300, 16 colours, blending
  poke32(0x8011D21C, 0x8011983C);
  poke32(0x8011D21C + 4, 0x801198D8);
  script({{0, 1, 2, 0}, {16, 1, 2, 0xFF}});
  answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  expect_calls({{0x8011983Cu, {kWork}}});
  fade_effect(2, kRowA, kRowB, kScript + 4);
  call(0x80119800, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  for (uint32_t t = 0; t < 2; ++t) {
    expect_calls({{0x801198D8u, {kWork}}});
    expect_effect(kWork, {{13, 1, t + 1}});
    expect_slot(kDest, blend(kA, kB, int32_t(t) + 1, 2));
    call(0x80119800, kWork);
  }
  EXPECT_EQ(rgb(kDest), (std::vector<uint32_t>{0, 31, 0, 1}));
}

// The script step of both palette works, at their own entries: a plain
// entry moves on to the next (its frames and source, the old source kept as
// the previous one); a jump (0x80 + n) goes to entry n of the script; the
// last entry ends the script (-1) once its frames are done, else repeats.
TEST_F(St00ClutFadeTest, TheScriptStepAtBothEntries) {
  script({{16, 2, 5, 0x00}, {32, 3, 9, 0x81}, {48, 4, 7, 0xFF}});
  struct step_case {
    uint32_t entry_no;
    int8_t m, t;
    uint32_t result, entry_after;
    uint8_t m_after;
    uint32_t source_after;
  };
  const step_case cases[] = {
      {0, 5, 5, 0, kScript + 4, 9, kClut + 512 * 3 + 2 * 32},
      {1, 9, 9, 0, kScript + 4, 9, kClut + 512 * 3 + 2 * 32},
      {2, 7, 7, 0xFFFFFFFF, kScript + 8, 7, 0x11111111},
      {2, 7, 3, 0, kScript + 8, 7, kClut + 512 * 4 + 2 * 48},
  };
  for (uint32_t entry : {0x8011974Cu, 0x80119B34u}) {
    for (const step_case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " " << c.entry_no << " " << int(c.t));
      fill_pattern(kWork, 72);
      poke8(kWork + 12, uint8_t(c.m));
      poke8(kWork + 13, uint8_t(c.t));
      poke32(kWork + 24, 0x11111111);
      poke32(kWork + 28, kScript);
      poke32(kWork + 32, kScript + 4 * c.entry_no);
      expect_effect(kWork, {{12, 1, c.m_after},
                            {13, 1, c.result ? uint32_t(uint8_t(c.t)) : 0u},
                            {20, 4, 0x11111111},
                            {24, 4, c.source_after},
                            {32, 4, c.entry_after}});
      EXPECT_EQ(call(entry, kWork), c.result);
      EXPECT_EQ(peek32(kWork + 20), 0x11111111u) << "the old source is the previous one";
      EXPECT_EQ(peek32(kWork + 32), c.entry_after);
      EXPECT_EQ(peek32(kWork + 24), c.source_after);
      EXPECT_EQ(peek8(kWork + 12), c.m_after);
      EXPECT_EQ(peek8(kWork + 13), c.result ? uint32_t(uint8_t(c.t)) : 0u);
      EXPECT_EQ(peek32(kWork + 28), kScript);
    }
  }
}

// The fade work's state dispatcher runs its state's routine by +8 from its
// own table and returns its result.
TEST_F(St00ClutFadeTest, TheFadeWorksDispatcherRunsItsState) {
  poke8(kWork + 8, 2);
  poke32(0x8011CF48 + 8, 0x801F0040);
  by_address = [](const port_test::address_call&) { return 0x5Au; };
  expect_calls({{0x801F0040u, {kWork}}});
  expect_effect(kWork, {});
  EXPECT_EQ(call(0x80119398, kWork), 0x5Au);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801F0040u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
}

}  // namespace st00_clut_fade_test

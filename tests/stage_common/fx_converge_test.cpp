// The converging streak effect: the set-up's four streaks from each copy's
// parameter rows, the wait before a streak shows, its flight inward with
// the slowing (and the speed wrapping below 0), the restart on arrival, the
// fade near the centre, the line primitive's words and a full primitive
// list dropping the line.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace fx_converge_test {

constexpr uint32_t kClass0e = 0x8010DE08, kSetup0e = 0x8010DE44, kRun0e = 0x8010DF54;
constexpr uint32_t kParams0e = 0x80110C00, kModes0e = 0x80110C10;
constexpr uint32_t kWork = 0x800A3B40 + 72 * 3;  // a 72-byte work
constexpr uint32_t kAnchor = 0x800BF118 + 80 * 5;
constexpr uint32_t kPrim = 0x80190000;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr int16_t kCx = 1000, kCy = -200, kCz = 3000;

class FxConvergeTest : public port_test::StageLibraryTest {
 protected:
  FxConvergeTest()
      : StageLibraryTest({&q5_st0e::kModule, &q5_st14::kModule, &q5_st1a::kModule}) {
    load(&q5_st0e::kModule);
    answer_import("rand", [this](const port_test::import_call&) {
      if (randoms.empty()) return 0u;
      const uint32_t r = randoms.front();
      randoms.pop_front();
      return r;
    });
    // Exact sines of the quarter turns the tests use.
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(c.args[0] == 1024 ? 4096 : c.args[0] == 3072 ? -4096 : 0);
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(c.args[0] == 0 ? 4096 : c.args[0] == 2048 ? -4096 : 0);
    });
    answer_import("func_80036294", [](const port_test::import_call&) { return kAnchor; });
    answer_import("func_8002D4B8", [this](const port_test::import_call&) { return prim; });
    declare_work(kPrim, 32);  // the 32-byte primitive the stand-in hands out
    // The effect's work as its allocator hands it out over what the slot
    // held (the kit's pattern), running on anchor slot 5.
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
    poke8(kWork + 8, 1);
    poke8(kWork + 12, 5);
    poke16(kAnchor + 56, uint16_t(kCx));
    poke16(kAnchor + 58, uint16_t(kCy));
    poke16(kAnchor + 60, uint16_t(kCz));
    poke16(kFrameCounter, 0);
    // Every streak waits long unless a test sets it going.
    for (uint32_t k = 0; k < 4; ++k) poke8(streak(k) + 2, 200);
  }
  void put_bytes(uint32_t a, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) poke8(a++, b);
  }
  static uint32_t streak(uint32_t k) { return kWork + 40 + 8 * k; }
  // Streak k flying: azimuth a, polar b, length, speed, distance, no wait.
  void fly(uint32_t k, uint8_t a, uint8_t b, uint8_t length, uint8_t speed, int16_t distance) {
    poke8(streak(k), a);
    poke8(streak(k) + 1, b);
    poke8(streak(k) + 2, 0);
    poke8(streak(k) + 3, length);
    poke8(streak(k) + 4, speed);
    poke16(streak(k) + 6, uint16_t(distance));
  }
  size_t lines() const { return calls_of("func_8002D4B8").size(); }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  static void add(calls& to, const calls& more) { to.insert(to.end(), more.begin(), more.end()); }
  static fields plus(fields a, const fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // A streak's start: azimuth, polar, wait, length, distance draws.
  static calls start_calls() { return calls(5, {"rand", {}}); }
  // A drawn streak (azimuth a, polar b): the four angles' sines and
  // cosines, the line's three tints and its primitive.
  static calls streak_calls(uint32_t a, uint32_t b) {
    calls out = {{"rsin", {a * 128}}, {"rcos", {a * 128}}, {"rsin", {b * 256}}, {"rcos", {b * 256}}};
    add(out, calls(3, {"rand", {}}));
    out.push_back({"func_8002D4B8", {}});
    return out;
  }
  // The waits of the other streaks, all counting down from 200.
  static fields waits_but(uint32_t flying, uint32_t left = 199) {
    fields f;
    for (uint32_t k = 0; k < 4; ++k)
      if (k != flying) f.push_back({42 + 8 * k, 1, left});
    return f;
  }
  void waiting() {
    for (uint32_t k = 0; k < 4; ++k) poke8(streak(k) + 2, 200);
  }
  int32_t distance(uint32_t k) { return peek_s16(streak(k) + 6); }
  // The line primitive from inner end A to outer end B with its colour
  // word, additive (the renderer's words +20 and +28 left alone).
  void expect_line(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz,
                   uint32_t colour) {
    const auto word = [](int32_t x, int32_t y) {
      return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
    };
    expect_effect(kPrim, 32, {{0, 4, word(bx, by)}, {4, 4, colour}, {8, 4, word(ax, ay)},
                              {12, 4, 0x00010101}, {16, 4, word(az, bz)}, {24, 4, 0xE1000020}});
  }
  // A streak of azimuth 0 and polar 4 (along +z from the centre) at
  // distance r with length d.
  void expect_line_along_z(int32_t r, int32_t d, uint32_t colour) {
    expect_line(kCx, kCy, kCz + r, kCx, kCy, kCz + r + d, colour);
  }

  std::deque<uint32_t> randoms;
  uint32_t prim = kPrim;
};

// Each copy starts the four streaks from its own row of the subtype, with
// the random words in order: azimuth, polar, wait, length, distance.
TEST_F(FxConvergeTest, SetUpStartsFourStreaksFromTheSubtypesRow) {
  const struct {
    const port::module_def* module;
    uint32_t setup, params;
  } copies[] = {{&q5_st0e::kModule, kSetup0e, kParams0e},
                {&q5_st14::kModule, 0x80105898, 0x80115A64},
                {&q5_st1a::kModule, 0x80128E1C, 0x80138D08}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.setup);
    load(c.module);
    fill_pattern(kWork, 72);
    poke8(kWork + 3, 1);
    // Row 1: base length 20, speed 5, base distance 300.
    put_bytes(c.params + 8, {20, 0, 5, 0, 44, 1, 0, 0});
    randoms.clear();
    for (uint32_t k = 0; k < 4; ++k)
      randoms.insert(randoms.end(), {32u + k, 16u + k, 63u + k, 33u + k, 64u + k});
    calls expected;
    for (int k = 0; k < 4; ++k) add(expected, start_calls());
    expect_calls(expected);
    // Mode 1; +13..+15 cleared; each streak's fields (bytes +5 and +7 kept).
    fields f = {{8, 4, 1}, {13, 2, 0}, {15, 1, 0}};
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t at = 40 + 8 * k;
      for (field_value v : fields{{at, 1, k},
                                  {at + 1, 1, k},
                                  {at + 2, 1, ((63 + k) & 63) + 1},
                                  {at + 3, 1, 20 + ((33 + k) & 31)},
                                  {at + 4, 1, 5},
                                  {at + 6, 2, 300 + ((64 + k) & 63)}})
        f.push_back(v);
    }
    expect_effect(kWork, f);
    call(c.setup, kWork);
  }
}

// The class routine runs the mode of +8 from the mode table.
TEST_F(FxConvergeTest, TheClassRoutineRunsTheMode) {
  put_words(kModes0e, {kSetup0e, kRun0e});
  fly(0, 0, 4, 10, 3, 100);
  expect_calls({{kRun0e, {kWork}}});
  expect_effect(kWork, plus(waits_but(0), fields{{46, 2, 97}}));
  expect_line_along_z(100, 10, 0x52606060);  // intensity 16, tints 6
  call(kClass0e, kWork);
  EXPECT_EQ(lines(), 1u);
}

// Every copy's running routine: stage 0E's, stage 14's arc sparks and
// stage 1A's arcs.
TEST_F(FxConvergeTest, AStreakWaitingNFramesShowsInFrameNPlusOne) {
  const struct {
    const port::module_def* module;
    uint32_t run;
  } copies[] = {{&q5_st0e::kModule, kRun0e},
                {&q5_st14::kModule, 0x801059A8},
                {&q5_st1a::kModule, 0x80128F2C}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    import_calls.clear();
    waiting();
    fly(2, 0, 4, 10, 3, 100);
    poke8(streak(2) + 2, 3);
    for (uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      expect_calls({{"func_80036294", {5}}});
      expect_effect(kWork, plus(waits_but(2, 199 - i), fields{{58, 1, 2 - i}}));
      call(c.run, kWork);
    }
    calls drawn = {{"func_80036294", {5}}};
    add(drawn, streak_calls(0, 4));
    expect_calls(drawn);
    expect_effect(kWork, plus(waits_but(2, 196), fields{{62, 2, 97}}));
    expect_line_along_z(100, 10, 0x52606060);  // intensity 16, tints 6
    call(c.run, kWork);
    EXPECT_EQ(lines(), 1u);
  }
}

// The line: outer end B then inner end A, the inner colour from the
// intensity and three random tints, the outer colour dark, additive mode.
// Azimuth a turns x/z, polar b tilts from the y axis.
TEST_F(FxConvergeTest, TheLineJoinsBothEndsAroundTheAnchor) {
  const struct {
    uint8_t a, b;
    int16_t ax, ay, az, bx, by, bz;  // offsets from the centre at distance 100, length 30
  } cases[] = {{0, 4, 0, 0, 100, 0, 0, 130},
               {8, 4, 100, 0, 0, 130, 0, 0},
               {0, 0, 0, 100, 0, 0, 130, 0},
               {0, 8, 0, -100, 0, 0, -130, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.a) * 100 + c.b);
    fill_pattern(kPrim, 32);
    waiting();
    fly(0, c.a, c.b, 30, 3, 100);
    randoms = {0, 7, 3};
    calls expected = {{"func_80036294", {5}}};
    add(expected, streak_calls(c.a, c.b));
    expect_calls(expected);
    expect_effect(kWork, plus(waits_but(0), fields{{46, 2, 97}}));
    // Intensity 16 with the tints 6, 13 and 9.
    expect_line(kCx + c.ax, kCy + c.ay, kCz + c.az, kCx + c.bx, kCy + c.by, kCz + c.bz, 0x5260D090);
    call(kRun0e, kWork);
    const auto word = [](int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; };
    EXPECT_EQ(peek32(kPrim + 0), word(kCx + c.bx, kCy + c.by));
    EXPECT_EQ(peek32(kPrim + 8), word(kCx + c.ax, kCy + c.ay));
    EXPECT_EQ(peek32(kPrim + 16), word(kCz + c.az, kCz + c.bz));
    EXPECT_EQ(peek32(kPrim + 4), 0x5260D090u);  // 16 × 6, 16 × 13, 16 × 9
    EXPECT_EQ(peek32(kPrim + 12), 0x00010101u);
    EXPECT_EQ(peek32(kPrim + 24), 0xE1000020u);
  }
}

// The line entry of each copy on its own: three tint draws, then the
// line from the outer point to the inner one with their depths, the
// additive draw mode, and each channel (6 + (r & 7)) x intensity; no
// primitive left, nothing written.
TEST_F(FxConvergeTest, EachCopysLineEntryWritesTheAdditiveLine) {
  constexpr uint32_t kInner = 0x80191000, kOuter = 0x80191010;
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } copies[] = {{&q5_st0e::kModule, 0x8010E2D4},
                {&q5_st14::kModule, 0x80105D28},
                {&q5_st1a::kModule, 0x801292AC}};
  put_svector(kInner, 120, -340, 560);
  put_svector(kOuter, -789, 1011, -1213);
  for (const auto& c : copies) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    import_calls.clear();
    fill_pattern(kPrim, 32);
    randoms = {0x31, 0x0A, 0x7F};
    prim = kPrim;
    const calls line = {{"rand", {}}, {"rand", {}}, {"rand", {}}, {"func_8002D4B8", {}}};
    expect_calls(line);
    expect_effect(kWork, {});
    // (6 + 1) x 10, (6 + 2) x 10, (6 + 7) x 10.
    expect_line(120, -340, 560, -789, 1011, -1213, 0x52465082);
    call(c.entry, kWork, kInner, kOuter, 10);
    EXPECT_EQ(words(kPrim, 8),
              (std::vector<uint32_t>{0x03F3FCEB, 0x52465082, 0xFEAC0078, 0x00010101, 0xFB430230,
                                     pattern_word_at(20), 0xE1000020, pattern_word_at(28)}));
    fill_pattern(kPrim, 32);
    prim = 0;
    randoms = {1, 2, 3};
    expect_calls(line);
    expect_effect(kWork, {});
    call(c.entry, kWork, kInner, kOuter, 10);
    EXPECT_TRUE(pattern_except(kPrim, 32, {}));
  }
}

TEST_F(FxConvergeTest, TheLineFadesWithin24OfTheCentre) {
  const struct {
    int16_t r;
    uint32_t colour;  // every tint factor 6
  } cases[] = {{300, 0x52606060}, {24, 0x52606060}, {23, 0x525A5A5A}, {9, 0x52060606}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    waiting();
    fly(0, 0, 4, 10, 0, c.r);  // speed 0 on an even frame: stays
    calls expected = {{"func_80036294", {5}}};
    add(expected, streak_calls(0, 4));
    expect_calls(expected);
    expect_effect(kWork, waits_but(0));
    expect_line_along_z(c.r, 10, c.colour);
    call(kRun0e, kWork);
    EXPECT_EQ(peek32(kPrim + 4), c.colour);
  }
}

// Drawn in the frame it arrives, restarted in that frame (the new wait and
// distance); the next frame only counts the new wait down.
TEST_F(FxConvergeTest, ArrivingStreakIsDrawnThenRestarts) {
  poke8(kWork + 3, 0);
  put_bytes(kParams0e, {20, 0, 5, 0, 200, 0, 0, 0});
  fly(1, 0, 4, 10, 4, 11);
  randoms = {0, 0, 0, 9, 2, 0, 10, 1};  // three tints, then a (9, 2) start waiting 1
  calls expected = {{"func_80036294", {5}}};
  add(expected, streak_calls(0, 4));
  add(expected, start_calls());
  expect_calls(expected);
  // Restarted: (9, 2), waiting 1, length 20 + 10, the row's speed 5,
  // distance 200 + 1.
  expect_effect(kWork, plus(waits_but(1), fields{{48, 1, 9}, {49, 1, 2}, {50, 1, 1}, {51, 1, 30},
                                             {52, 1, 5}, {54, 2, 201}}));
  expect_line_along_z(11, 10, 0x52121212);  // intensity 11 - 8, tints 6
  call(kRun0e, kWork);
  EXPECT_EQ(lines(), 1u);
  EXPECT_EQ(peek32(kPrim + 8), uint32_t(uint16_t(kCx)) | uint32_t(uint16_t(kCy)) << 16);
  EXPECT_EQ(peek16(kPrim + 16), uint16_t(kCz + 11));
  expect_calls({{"func_80036294", {5}}});
  expect_effect(kWork, plus(waits_but(1, 198), fields{{50, 1, 0}}));
  call(kRun0e, kWork);
  expected = {{"func_80036294", {5}}};
  add(expected, streak_calls(9, 2));
  expect_calls(expected);
  expect_effect(kWork, plus(waits_but(1, 197), fields{{54, 2, 196}}));
  // Azimuth 9 and polar 2 lie off the stand-ins' quarter turns: both ends
  // at the centre, intensity 16.
  expect_line(kCx, kCy, kCz, kCx, kCy, kCz, 0x52606060);
  call(kRun0e, kWork);
  EXPECT_EQ(lines(), 2u);
}

// On odd frames the speed falls by 1 unless it is 2; below 2 it goes on
// falling, from 0 to 255.
TEST_F(FxConvergeTest, TheSpeedFallsEveryOtherFrameAndWrapsBelowZero) {
  const struct {
    uint16_t frame;
    uint8_t speed;
    int16_t r;
    uint32_t speed_after;
    int32_t r_after;
  } cases[] = {{1, 5, 100, 4, 96}, {2, 5, 100, 5, 95}, {1, 2, 100, 2, 98},
               {1, 1, 100, 0, 100}, {1, 0, 300, 255, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    poke16(kFrameCounter, c.frame);
    waiting();
    fly(3, 0, 4, 10, c.speed, c.r);
    calls expected = {{"func_80036294", {5}}};
    add(expected, streak_calls(0, 4));
    expect_calls(expected);
    expect_effect(kWork, plus(waits_but(3), fields{{68, 1, c.speed_after},
                                               {70, 2, uint32_t(c.r_after) & 0xFFFF}}));
    expect_line_along_z(c.r, 10, 0x52606060);
    call(kRun0e, kWork);
  }
  // From 0 near the centre: 255 overshoots it, the streak restarts at once.
  poke16(kFrameCounter, 1);
  waiting();
  put_bytes(kParams0e, {20, 0, 5, 0, 200, 0, 0, 0});
  fly(3, 0, 4, 10, 0, 100);
  randoms = {0, 0, 0, 5, 5, 5};
  calls expected = {{"func_80036294", {5}}};
  add(expected, streak_calls(0, 4));
  add(expected, start_calls());
  expect_calls(expected);
  expect_effect(kWork, plus(waits_but(3), fields{{64, 1, 5}, {65, 1, 5}, {66, 1, 6}, {67, 1, 20},
                                             {68, 1, 5}, {70, 2, 200}}));
  expect_line_along_z(100, 10, 0x52606060);
  call(kRun0e, kWork);
}

TEST_F(FxConvergeTest, AFullPrimitiveListDropsTheLineButTheStreakMoves) {
  prim = 0;
  fill_pattern(kPrim, 32);
  fly(0, 0, 4, 10, 3, 100);
  calls expected = {{"func_80036294", {5}}};
  add(expected, streak_calls(0, 4));
  expect_calls(expected);
  expect_effect(kWork, plus(waits_but(0), fields{{46, 2, 97}}));
  call(kRun0e, kWork);
  EXPECT_TRUE(pattern_except(kPrim, 32, {}));
}

}  // namespace fx_converge_test

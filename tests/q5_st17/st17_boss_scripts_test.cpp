// Stage 17's boss flight scripts by their own entries: one frame of the
// 444-frame scripts of phases 2/4 and 5/6 sets only the accelerations its
// frame lists (the side sign by the phase), the last frame ends the phase;
// and one frame of the final phase's entrance flight with its end and
// reposition; the hit volumes with the body points rebuilt on the boss.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_scripts_test {

constexpr uint32_t kPath24 = 0x8010E7F8, kPath56 = 0x8010E924, kEntrance = 0x8010EA58;
constexpr uint32_t kWork = 0x8009A400;
constexpr uint32_t kExt = kWork + 960;

class St17BossScriptsTest : public st17_fixture::St17Test {
 protected:
  St17BossScriptsTest() {
    declare_work(kWork, 1444);  // the boss: a 1444-byte work (extension at +960), outside the pools
  }
  // A boss in `phase` on script frame `n`, accelerations (5, -5, 7) that
  // only a listed frame may change, fight flags 0x0100.
  void at(uint32_t phase, int n) {
    fill_pattern(kWork, 1444);
    poke8(kWork + 9, uint8_t(phase));
    poke8(kWork + 10, 1);
    put_halves(kWork + 20, {1200, -2300, 3400});
    put_halves(kWork + 68, {11, -12, 13});
    put_halves(kWork + 76, {5, -5, 7});
    poke16(kExt + 20, 0x0100);
    poke16(kExt + 24, uint32_t(n));
  }
  std::vector<int> accel() {
    return {peek_s16(kWork + 76), peek_s16(kWork + 78), peek_s16(kWork + 80)};
  }
};

// Each listed frame sets its axes (x by the side sign: +1 in phases 2 and
// 6, -1 in 4 and 5); an unlisted frame changes nothing but the counter;
// frame 444 ends the phase: counter 0, flags |= 5, all accelerations 0.
// The script alone moves nothing.
TEST_F(St17BossScriptsTest, AScriptFrameSetsItsAccelerationsOrEndsThePhase) {
  const struct {
    const char* what;
    uint32_t script, phase;
    int n;
    std::vector<int> accel;
    int counter;
    uint32_t flags;
  } cases[] = {
      {"2/4: frame 0, z", kPath24, 2, 0, {5, -5, 1}, 1, 0x0100},
      {"2/4: frame 16, z stops", kPath24, 2, 16, {5, -5, 0}, 17, 0x0100},
      {"2/4: frame 172 of phase 2", kPath24, 2, 172, {1, -5, 7}, 173, 0x0100},
      {"2/4: frame 172 of phase 4", kPath24, 4, 172, {-1, -5, 7}, 173, 0x0100},
      {"2/4: frame 288, y and z", kPath24, 2, 288, {5, -1, -1}, 289, 0x0100},
      {"2/4: frame 428 of phase 2", kPath24, 2, 428, {-1, 1, 7}, 429, 0x0100},
      {"2/4: frame 428 of phase 4", kPath24, 4, 428, {1, 1, 7}, 429, 0x0100},
      {"2/4: an unlisted frame", kPath24, 2, 100, {5, -5, 7}, 101, 0x0100},
      {"2/4: the end", kPath24, 4, 444, {0, 0, 0}, 0, 0x0105},
      {"5/6: frame 0 of phase 5", kPath56, 5, 0, {-1, 1, 7}, 1, 0x0100},
      {"5/6: frame 0 of phase 6", kPath56, 6, 0, {1, 1, 7}, 1, 0x0100},
      {"5/6: frame 140, y and z", kPath56, 5, 140, {5, -1, -1}, 141, 0x0100},
      {"5/6: frame 256 of phase 6", kPath56, 6, 256, {-1, -5, 7}, 257, 0x0100},
      {"5/6: frame 428, z", kPath56, 6, 428, {5, -5, 1}, 429, 0x0100},
      {"5/6: an unlisted frame", kPath56, 5, 443, {5, -5, 7}, 444, 0x0100},
      {"5/6: the end", kPath56, 5, 444, {0, 0, 0}, 0, 0x0105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    at(c.phase, c.n);
    expect_effect(kWork, {{76, 2, uint32_t(c.accel[0]) & 0xFFFF},
                          {78, 2, uint32_t(c.accel[1]) & 0xFFFF},
                          {80, 2, uint32_t(c.accel[2]) & 0xFFFF},
                          {960 + 20, 2, c.flags},
                          {960 + 24, 2, uint32_t(c.counter)}});
    call(c.script, kWork, kExt);
    EXPECT_EQ(accel(), c.accel);
    EXPECT_EQ(peek_s16(kExt + 24), c.counter);
    EXPECT_EQ(peek16(kExt + 20), c.flags);
    EXPECT_EQ(peek_s16(kWork + 20), 1200);
    EXPECT_EQ(peek_s16(kWork + 22), -2300);
    EXPECT_EQ(peek_s16(kWork + 24), 3400);
    EXPECT_EQ(peek_s16(kWork + 68), 11) << "the script leaves the velocity";
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

// The entrance: its rows set y and z accelerations (frame 0 also bit 5 of
// e+320), then z and y are integrated, x never; at 176 it ends (flags |=
// 0x84, step 2, accelerations 0) and the reposition puts the boss on
// (0, -512, 6656) with e+28 = -512, clearing the request.
TEST_F(St17BossScriptsTest, TheEntranceFliesItsRowsThenRepositions) {
  const struct {
    const char* what;
    int n;
    int ay, az;
    int counter;
    uint32_t step, flags;
  } cases[] = {
      {"frame 0", 0, 1, 1, 1, 1, 0x0100},
      {"frame 16", 16, 0, 0, 17, 1, 0x0100},
      {"frame 32", 32, -5, -1, 33, 1, 0x0100},
      {"frame 48", 48, -5, 0, 49, 1, 0x0100},
      {"frame 160", 160, -1, 7, 161, 1, 0x0100},
      {"an unlisted frame", 100, -5, 7, 101, 1, 0x0100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    at(10, c.n);
    poke8(kExt + 320, 0x01);
    const uint32_t y = uint32_t(-2300 - 12 + c.ay), z = uint32_t(3400 + 13 + c.az);
    expect_effect(kWork, {{10, 1, c.step},
                          {22, 2, y & 0xFFFF},
                          {24, 2, z & 0xFFFF},
                          {32, 4, y << 16},
                          {36, 4, z << 16},
                          {70, 2, uint32_t(-12 + c.ay) & 0xFFFF},
                          {72, 2, uint32_t(13 + c.az) & 0xFFFF},
                          {78, 2, uint32_t(c.ay) & 0xFFFF},
                          {80, 2, uint32_t(c.az) & 0xFFFF},
                          {960 + 20, 2, c.flags},
                          {960 + 24, 2, uint32_t(c.counter)},
                          {960 + 320, 1, c.n == 0 ? 0x21u : 0x01u}});
    call(kEntrance, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 78), c.ay);
    EXPECT_EQ(peek_s16(kWork + 80), c.az);
    EXPECT_EQ(peek_s16(kWork + 76), 5) << "x is not the entrance's";
    EXPECT_EQ(peek_s16(kExt + 24), c.counter);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(peek16(kExt + 20), c.flags);
    EXPECT_EQ(peek8(kExt + 320), c.n == 0 ? 0x21u : 0x01u);
    // Velocity then position: z and y move, x stays.
    EXPECT_EQ(peek_s16(kWork + 72), 13 + c.az);
    EXPECT_EQ(peek_s16(kWork + 70), -12 + c.ay);
    EXPECT_EQ(peek_s16(kWork + 24), 3400 + 13 + c.az);
    EXPECT_EQ(peek_s16(kWork + 22), -2300 - 12 + c.ay);
    EXPECT_EQ(peek_s16(kWork + 20), 1200);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(3400 + 13 + c.az) << 16);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(-2300 - 12 + c.ay) << 16);
    EXPECT_EQ(peek32(kWork + 28), pattern_word_at(28)) << "x's 16.16 copy is never rewritten";
  }

  // Frame 176: the end and the reposition in the same frame.
  at(10, 176);
  expect_effect(kWork, {{10, 1, 2},
                        {20, 2, 0},
                        {22, 2, 0xFE00},
                        {24, 2, 6656},
                        {32, 4, 0xFE000000},
                        {36, 4, 6656u << 16},
                        {78, 2, 0},
                        {80, 2, 0},
                        {960 + 20, 2, 0x0180},
                        {960 + 24, 2, 0},
                        {960 + 28, 2, 0xFE00}});
  call(kEntrance, kWork, kExt);
  EXPECT_EQ(peek_s16(kExt + 24), 0);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kExt + 20), 0x0180u) << "bit 7 kept, the request cleared";
  EXPECT_EQ(peek_s16(kWork + 78), 0);
  EXPECT_EQ(peek_s16(kWork + 80), 0);
  EXPECT_EQ(peek_s16(kWork + 20), 0);
  EXPECT_EQ(peek_s16(kWork + 22), -512);
  EXPECT_EQ(peek_s16(kWork + 24), 6656);
  EXPECT_EQ(peek_s16(kExt + 28), -512);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-512) << 16);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(6656) << 16);
  EXPECT_EQ(peek_s16(kWork + 72), 13) << "the velocity is kept";
  EXPECT_EQ(peek_s16(kWork + 70), -12);
}

// The sixteen body points are the boss's position plus each offset record
// of the stage's table; the twelve parts' hit results are cleared (their
// second words kept); a hit volume per part at its point with its record's
// size, then the work on the draw list, in that order.
TEST_F(St17BossScriptsTest, TheHitVolumesFollowTheBodyPoints) {
  constexpr uint32_t kOffsets = 0x8011BE40;
  at(7, 0);
  poke8(kWork + 1, 0x63);
  for (int k = 0; k < 16; ++k)
    put_halves(kOffsets + 8 * k, {10 * k + 1, -(20 * k + 2), 30 * k + 3, 40 + k});
  for (auto name : {"func_800341BC", "func_80051B68"})
    answer_import(name, [](const port_test::import_call&) { return 1u; });
  import_calls.clear();
  std::vector<port_test::expected_call> calls;
  std::vector<field_value> fields;
  for (uint32_t p = 0; p < 12; ++p) {
    calls.push_back({"func_800341BC", {kExt + 32 + 8 * p, 40 + p, 0, 0x8000, 0x63, kExt + 208 + 8 * p, 0x4880000, 0, 128}});
    fields.push_back({960 + 208 + 8 * p, 4, 0});
  }
  calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
  for (int k = 0; k < 16; ++k) {
    fields.push_back({960 + 32 + 8 * uint32_t(k), 2, uint32_t(1200 + 10 * k + 1) & 0xFFFF});
    fields.push_back({960 + 34 + 8 * uint32_t(k), 2, uint32_t(-2300 - (20 * k + 2)) & 0xFFFF});
    fields.push_back({960 + 36 + 8 * uint32_t(k), 2, uint32_t(3400 + 30 * k + 3) & 0xFFFF});
  }
  expect_calls(calls);
  expect_effect(kWork, fields);
  call(0x8010E514, kWork, kExt);
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek_s16(kExt + 32 + 8 * k), 1200 + 10 * k + 1);
    EXPECT_EQ(peek_s16(kExt + 34 + 8 * k), -2300 - (20 * k + 2));
    EXPECT_EQ(peek_s16(kExt + 36 + 8 * k), 3400 + 30 * k + 3);
  }
  for (int p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(peek32(kExt + 208 + 8 * p), 0u);
    EXPECT_EQ(peek32(kExt + 212 + 8 * p), pattern_word_at(960 + 212 + 8 * p));
  }
  EXPECT_EQ(peek32(kExt + 208 + 8 * 12), pattern_word_at(960 + 208 + 8 * 12)) << "only twelve parts";
  std::vector<std::string> names;
  for (const port_test::import_call& c : import_calls) names.push_back(c.name);
  std::vector<std::string> expected(12, "func_800341BC");
  expected.push_back("func_80051B68");
  EXPECT_EQ(names, expected);
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 12u);
  for (uint32_t p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(std::vector<uint32_t>(volumes[p].args.w, volumes[p].args.w + 9),
              (std::vector<uint32_t>{kExt + 32 + 8 * p, 40 + p, 0, 0x8000, 0x63,
                                     kExt + 208 + 8 * p, 0x4880000, 0, 128}));
  }
  const port_test::call_words d = calls_of("func_80051B68").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(d.w, d.w + 4), (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
}

}  // namespace st17_boss_scripts_test

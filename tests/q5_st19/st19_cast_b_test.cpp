// Stage 19's second cast actor: its set-up's first scripts, face cues on
// exact cut and frame, its face step on parts 15 and 17 of the 51 x 55
// grid, and its placements and last state by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_b_test {

constexpr uint32_t kWork = 0x800AA000;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kMain = 0x801141F4, kAnim2 = 0x80113C30, kWalkOn = 0x80113F24;
constexpr uint32_t kAnim6Walk = 0x80113E90, kAnim10To11 = 0x801140E4;
constexpr uint32_t kScriptsA = 0x80119CCC, kScriptsB = 0x80119D00, kStates = 0x80119D20;
constexpr uint32_t kCut = 0x800C4C50, kStepFrame = 0x800C4C58;

constexpr uint32_t script_a(uint32_t n) { return 0x8011E000 + 32 * n; }
constexpr uint32_t script_b(uint32_t n) { return 0x8011E000 + 32 * n + 16; }

class St19CastBTest : public st19_fixture::St19Test {
 protected:
  St19CastBTest() {
    declare_work(kWork, 1444);  // a 1444-byte work with its face block, outside the pools
    fill(kWork, 1444, 0);
    record({"func_800322A8", "func_8002F9C4", "func_80032488", "func_80033A28", "func_8003346C",
            "func_8002D404", "func_8002D320"});
    for (uint32_t n = 0; n < 13; ++n) poke32(kScriptsA + 4 * n, script_a(n));
    for (uint32_t n = 0; n < 8; ++n) poke32(kScriptsB + 4 * n, script_b(n));
    poke32(kStates, 0x80115310);  // state 0: an empty routine
  }
  std::vector<std::string> poses() {
    return import_order({"func_80033A28", "func_8003346C", "func_80032488"});
  }
};

TEST_F(St19CastBTest, SetUpStartsScripts0AndCuesFollowTheCutAndFrame) {
  poke8(kCut, 5);
  poke32(kStepFrame, 1);
  poke8(script_b(0) + 1, 9);  // script B 0: its second entry, cell 9
  call(kMain, kWork);
  EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script_a(0), script_b(0)}));
  EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x0010000F, 0x00120011}));
  EXPECT_EQ(args_of("func_8002D404", 0), (std::vector<uint32_t>{0, 9}));
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>{51, 51}));
  const struct {
    uint32_t cut, t, a, b;
  } cases[] = {{16, 41, script_a(10), script_b(2)}, {16, 42, 0, 0}, {15, 1, 0, 0},
               {9, 32, script_a(12), 0},           {17, 1, script_a(11), script_b(6)},
               {0, 1, script_a(0), script_b(0)},   {7, 20, script_a(2), script_b(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cut " << c.cut << " t " << c.t);
    put_words(kBlock + 4, {0, 0});
    poke8(kCut, c.cut);
    poke32(kStepFrame, c.t);
    call(kMain, kWork);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{c.a, c.b}));
  }
}

TEST_F(St19CastBTest, PlacementsAndWalks) {
  put_halves(kWork + 86, {77});
  call(kAnim2, kWork);
  EXPECT_EQ(peek32(kWork + 20), 0xFFDDFFA6u) << "x -90 and y -35 in one word";
  EXPECT_EQ(int16_t(peek16(kWork + 86)), -448);
  poke8(kWork + 10, 0);
  put_halves(kWork + 86, {77});
  call(kAnim6Walk, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -32);
  EXPECT_EQ(int16_t(peek16(kWork + 86)), 77) << "the heading kept";
  poke8(kWork + 10, 0);
  import_calls.clear();
  call(kWalkOn, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1201);
  EXPECT_EQ(calls_of("func_80032488").size(), 2u);
}

TEST_F(St19CastBTest, LastStateHoldsAnimation10AndPlaysAnimation11) {
  const struct {
    uint32_t step;
    std::vector<uint32_t> anims;
    std::vector<std::string> poses;
    uint32_t step_after;
  } cases[] = {
      {0, {10}, {"func_80033A28", "func_8003346C"}, 2},
      {2, {}, {"func_80033A28", "func_8003346C"}, 2},
      {1, {11}, {}, 3},
      {3, {}, {"func_80032488"}, 3},
      {4, {}, {}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    import_calls.clear();
    poke8(kWork + 10, c.step);
    call(kAnim10To11, kWork);
    EXPECT_EQ(args_of("func_800322A8", 1), c.anims);
    EXPECT_EQ(poses(), c.poses);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
  }
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -2650);
  EXPECT_EQ(int16_t(peek16(kWork + 86)), 1276);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), 350);
}

}  // namespace st19_cast_b_test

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
    // The actor as the event's cast spawn makes it of the work the pool
    // hands out, over what its record held (the pattern): class 3, off the
    // origin.
    fill_pattern(kWork, 1444);
    as_cast_spawned(kWork, 3, 0, 340, -25, -610, 600);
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
  poke32(kWork + 136, 0x80170400);  // the model data the face edits go to
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {0x80115310u, {kWork}},
                {"func_8002D404", {0, 51, 55, 5}},
                {"func_8002D320", {0x80170400, 0x0010000F, 0}},
                {"func_8002D404", {9, 51, 55, 5}},
                {"func_8002D320", {0x80170400, 0x00120011, 0}}});
  // The kept values (the start copies of the spawned work), the set-up,
  // both channels started on script 0 and stepped once to entry 1 (cells 0
  // and 9), and the face frame counter at 1.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)), {
                        {8, 1, 1},       {120, 4, 0},     {172, 2, 0xFF00}, {344, 2, 512},
                        {346, 2, 512},   {348, 2, 512},   {350, 2, 0x4210}, {1248, 2, 1},
                        {1250, 2, 0},    {1252, 4, script_a(0)}, {1256, 4, script_b(0)},
                        {1260, 1, 0},    {1261, 1, 0},    {1262, 1, 1},    {1263, 1, 9},
                        {1264, 1, 9},    {1265, 1, 1}}}));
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
    // The face edits of these frames follow the scripts the cues leave; the
    // step and its edits are the set-up frame's above to state.
    expect_calls({{0x80115310u, {kWork}}}, {"func_8002D404", "func_8002D320"});
    effects_not_stated("these frames check the cue starts; the kept values, the face step and the frame count are stated on the set-up frame");
    call(kMain, kWork);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{c.a, c.b}));
  }
}

TEST_F(St19CastBTest, PlacementsAndWalks) {
  put_halves(kWork + 86, {77});
  expect_calls({{"func_800322A8", {kWork, 2, 0}}, {"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xFFA6}, {22, 2, 0xFFDD}, {24, 2, 340}, {86, 2, 0xFE40}});
  call(kAnim2, kWork);
  EXPECT_EQ(peek32(kWork + 20), 0xFFDDFFA6u) << "x -90 and y -35 in one word";
  EXPECT_EQ(int16_t(peek16(kWork + 86)), -448);
  poke8(kWork + 10, 0);
  put_halves(kWork + 86, {77});
  expect_calls({{"func_800322A8", {kWork, 6, 0}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xFFE0}, {22, 2, 0xFFFF}, {24, 2, 290}});
  call(kAnim6Walk, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -32);
  EXPECT_EQ(int16_t(peek16(kWork + 86)), 77) << "the heading kept";
  poke8(kWork + 10, 0);
  import_calls.clear();
  expect_calls({{"func_80032488", {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xFB4F}});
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
    std::vector<field_value> effect;
  } cases[] = {
      {0, {10}, {"func_80033A28", "func_8003346C"}, 2,
       {{10, 1, 2}, {20, 2, 0xF5A6}, {24, 2, 350}, {86, 2, 0x04FC}}},
      {2, {}, {"func_80033A28", "func_8003346C"}, 2, {}},
      {1, {11}, {}, 3, {{10, 1, 3}}},
      {3, {}, {"func_80032488"}, 3, {}},
      {4, {}, {}, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    import_calls.clear();
    poke8(kWork + 10, c.step);
    std::vector<port_test::expected_call> expected;
    for (uint32_t n : c.anims) expected.push_back({"func_800322A8", {kWork, n, 0}});
    for (const std::string& name : c.poses) expected.push_back({name.c_str(), {kWork}});
    expect_calls(expected);
    expect_effect(kWork, c.effect);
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

// Stage 19's fifth cast actor: the set-up once, the face cues on exact cut
// and frame, the face block's 16-bit frame counter, and its states' first
// calls and poses by step byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_e_test {

constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kMain = 0x801158C4;
constexpr uint32_t kPose1 = 0x80115154, kAnimByStep = 0x80115328, kAnim11 = 0x801153DC;
constexpr uint32_t kWalkOn = 0x801156B8, kAnim17To19 = 0x801157D0, kEmpty = 0x80115310;
constexpr uint32_t kStates = 0x8011A3A8;
constexpr uint32_t kScriptsA = 0x8011A378, kScriptsB = 0x8011A308;
constexpr uint32_t kCut = 0x800C4C50, kStepFrame = 0x800C4C58;
constexpr uint32_t kScriptsAt = 0x8011C000;

// Script n of table A at kScriptsAt + 32 n, of table B at + 16.
constexpr uint32_t script_a(uint32_t n) { return kScriptsAt + 32 * n; }
constexpr uint32_t script_b(uint32_t n) { return kScriptsAt + 32 * n + 16; }

class St19CastETest : public st19_fixture::St19Test {
 protected:
  St19CastETest() {
    // The actor as the event's cast spawn makes it of the work the pool
    // hands out, over what the slot held: class 3, off the origin.
    as_cast_spawned(kWork, 3, 0, 340, -25, -610, 600);
    record({"func_800322A8", "func_8002F9C4", "func_80032488", "func_80033A28", "func_8003346C",
            "func_8002D404", "func_8002D320"});
    for (uint32_t n = 0; n < 28; ++n) {
      if (n < 12) poke32(kScriptsA + 4 * n, script_a(n));
      poke32(kScriptsB + 4 * n, script_b(n));
    }
    poke32(kStates, 0x80115310);  // state 0: an empty routine
  }
  std::vector<std::string> poses() {
    return import_order({"func_80033A28", "func_8003346C", "func_80032488"});
  }
  std::vector<uint32_t> anims() { return args_of("func_800322A8", 1); }
};

TEST_F(St19CastETest, MainSetsUpOnceThenRunsTheStateAndStepsTheFace) {
  poke8(kWork + 9, 2);
  poke32(kStates + 8, 0x801E0000);
  put_halves(kWork + 344, {1, 1, 1, 1});
  poke32(kWork + 120, 0x1234);
  poke32(kWork + 136, 0x80170400);  // the model data the face edits go to
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {0x801E0000u, {kWork}},
                {"func_8002D404", {0, 42, 64, 6}},
                {"func_8002D320", {0x80170400, 0x00110010, 0}},
                {"func_8002D404", {0, 42, 64, 6}},
                {"func_8002D320", {0x80170400, 0x00130012, 0}}});
  // The kept values (the start copies of the spawned work), the set-up
  // (the face counter cleared as a word), both channels started (A 0, B
  // 27) and stepped to entry 1, and the face frame count.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)),
                               {{8, 1, 1},      {120, 4, 0},      {172, 2, 0xFF00}, {344, 2, 512},
                                {346, 2, 512},  {348, 2, 512},    {350, 2, 0x4210}, {1248, 2, 1},
                                {1250, 2, 0},   {1252, 4, script_a(0)}, {1256, 4, script_b(27)},
                                {1260, 1, 0},   {1261, 1, 0},     {1262, 1, 1},    {1263, 1, 0},
                                {1264, 1, 0},   {1265, 1, 1}}}));
  call(kMain, kWork);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 172), 0xFF00u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kWork + 0), 1u) << "not drawn by the set-up: the spawn's in-use bit alone";
  EXPECT_TRUE(anims().empty());
  EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{script_a(0), script_b(27)}));
  EXPECT_EQ(peek16(kBlock), 1u) << "the face frames counted after the set-up's 0";
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0000});
  expect_calls({{0x801E0000u, {kWork}}});  // the cells hold 0: no edit
  expect_effect(kWork, {{173, 1, 0}, {1248, 2, 2}, {1262, 1, 2}, {1265, 1, 2}});
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0000, 0x801E0000}));
}

TEST_F(St19CastETest, FaceCuesStartScriptsOnlyOnTheirCutAndExactFrame) {
  const struct {
    uint32_t cut, t;
    uint32_t a, b;  // the scripts after the call
  } cases[] = {
      {0, 1, script_a(0), 0},           {0, 2, 0, 0},
      {2, 1, 0, 0},                     {1, 30, script_a(2), script_b(1)},
      {6, 325, 0, script_b(19)},        {17, 230, 0, script_b(5)},
      {17, 0x10000 + 230, 0, 0},        {18, 1, 0, 0},
      {15, 40, script_a(10), script_b(14)},
      {8, 70, 0, script_b(21)},         {7, 70, 0, 0},
  };
  poke8(kWork + 8, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cut " << c.cut << " t " << c.t);
    put_words(kBlock + 4, {0, 0});
    poke8(kCut, c.cut);
    poke32(kStepFrame, c.t);
    // The face edits of these frames follow the scripts the cues leave; the
    // step, its edits and the count are the set-up and wrap cases' to state.
    expect_calls({{0x80115310u, {kWork}}}, {"func_8002D404", "func_8002D320"});
    effects_not_stated("these frames check the cue starts; the face step and the frame count are stated by the set-up and wrap cases");
    call(kMain, kWork);
    EXPECT_EQ(words(kBlock + 4, 2), (std::vector<uint32_t>{c.a, c.b}));
  }
}

TEST_F(St19CastETest, FaceFrameCounterWrapsAt16Bits) {
  poke8(kWork + 8, 1);
  poke16(kBlock, 0xFFFF);
  put_words(kBlock + 4, {script_a(0), script_b(0)});  // both channels on zero scripts
  fill(kBlock + 12, 6, 0);                            // on cell 0, shown, at entry 0
  expect_calls({{0x80115310u, {kWork}}});              // cells 0 as shown: no edit
  // The history (the animation number kept as the previous one too); the
  // count wrapped, both channels on to entry 1.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)),
                               {{173, 1, peek8(kWork + 172)}, {1248, 2, 0}, {1260, 1, 0}, {1261, 1, 0}, {1262, 1, 1}, {1263, 1, 0},
                                {1264, 1, 0}, {1265, 1, 1}}}));
  call(kMain, kWork);
  EXPECT_EQ(peek16(kBlock), 0u);
}

TEST_F(St19CastETest, StatesStartTheirAnimationOnceThenPoseByStep) {
  const struct {
    const char* what;
    uint32_t entry;
    uint32_t step;
    std::vector<uint32_t> anims;
    std::vector<std::string> poses;
    uint32_t step_after;
    std::vector<field_value> effect;  // on the work as the cases before left it
  } cases[] = {
      {"pose 1 at step 0: held", kPose1, 0, {1}, {"func_80033A28", "func_8003346C"}, 1,
       {{10, 1, 1}, {86, 2, 0xFC80}}},
      {"pose 1 at step 5: held", kPose1, 5, {}, {"func_80033A28", "func_8003346C"}, 5, {}},
      {"anim 11 at step 1: held", kAnim11, 1, {}, {"func_80033A28", "func_8003346C"}, 1, {}},
      {"anim 11 at step 2: played", kAnim11, 2, {}, {"func_80032488"}, 2, {}},
      {"anim 11 at step 3: nothing", kAnim11, 3, {}, {}, 3, {}},
      {"by step 0: animation 5", kAnimByStep, 0, {5}, {"func_80032488"}, 1, {{10, 1, 1}}},
      {"by step 4: animation 8", kAnimByStep, 4, {8}, {"func_80032488"}, 1, {{10, 1, 1}}},
      {"by step 1: plays only", kAnimByStep, 1, {}, {"func_80032488"}, 1, {}},
      {"by step 7: plays only", kAnimByStep, 7, {}, {"func_80032488"}, 7, {}},
      {"17-19 at step 0: no tick", kAnim17To19, 0, {17}, {}, 3, {{10, 1, 3}, {20, 2, 0xF510}, {86, 2, 0xFC00}}},
      {"17-19 at step 2: animation 19", kAnim17To19, 2, {19}, {}, 3, {{10, 1, 3}}},
      {"17-19 at step 3: played", kAnim17To19, 3, {}, {"func_80032488"}, 3, {}},
      {"an empty state", kEmpty, 0, {}, {}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kWork + 10, c.step);
    std::vector<port_test::expected_call> expected;
    for (uint32_t n : c.anims) expected.push_back({"func_800322A8", {kWork, n, 0}});
    for (const std::string& name : c.poses) expected.push_back({name.c_str(), {kWork}});
    expect_calls(expected);
    expect_effect(kWork, c.effect);
    call(c.entry, kWork);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ(poses(), c.poses);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
  }
  EXPECT_EQ(int16_t(peek16(kWork + 86)), -1024) << "17-19's heading at step 0";
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -2800);
}

TEST_F(St19CastETest, WalkOnTicksTwiceAndStepsXOnItsFirstCall) {
  put_halves(kWork + 20, {5});
  expect_calls({{"func_80032488", {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xFB1D}});
  call(kWalkOn, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1251);
  EXPECT_EQ(calls_of("func_80032488").size(), 2u);
  EXPECT_TRUE(anims().empty()) << "the previous state's animation plays on";
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, {{20, 2, 0xFB1C}});
  call(kWalkOn, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1252);
  poke8(kWork + 10, 2);
  expect_calls({});
  expect_effect(kWork, {});
  call(kWalkOn, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1252) << "no branch past step 1";
}

}  // namespace st19_cast_e_test

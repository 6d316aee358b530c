// Stage 1E's talking actors: the class routines through their first steps,
// running routines and face channels (cues matched against the event's cut
// and frame), the freeze, the shadows, and the behaviours' steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_talkers_test {

constexpr uint32_t kMain1 = 0x80102708, kMain2 = 0x80102DE0;
constexpr uint32_t kPose9Hold = 0x801022F0;
constexpr uint32_t kWalk20 = 0x80102468;
constexpr uint32_t kAnim4To3 = 0x80102C04;

constexpr uint32_t kBehaviours1 = 0x80104E1C, kBehaviours2 = 0x801052D4;
constexpr uint32_t kCuesA1 = 0x80104CFC, kCuesB1 = 0x80104D8C;
constexpr uint32_t kScriptsA1 = 0x80104C54;
constexpr uint32_t kScriptA1 = 0x801098E8, kCounterA1 = 0x801098EC;
constexpr uint32_t kCueA1 = 0x801098F8, kCueB1 = 0x801098FC;
constexpr uint32_t kCuesA2 = 0x80105164, kCuesB2 = 0x801051E8;
constexpr uint32_t kEventCut = 0x800C4C50;   // cut and sub-cut
constexpr uint32_t kEventFrame = 0x800C4C64;  // frames since they began

constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kModel = 0x80160000;
constexpr uint32_t kFrameRecord = 0x80150000;
constexpr uint32_t kScript = 0x80152000;

class St1eTalkersTest : public port_test::StageLibraryTest {
 protected:
  St1eTalkersTest() : StageLibraryTest({&q5_st1e::kModule}) {
    declare_work(kWork, 960);  // the figure's 960-byte work
    load(&q5_st1e::kModule);
    for (const char* name : {"func_8002F9C4", "func_800322A8", "func_80032304", "func_80032488",
                             "func_80030150", "func_8002C8CC", "func_8002D320"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        std::string e = name;
        for (int i = 0; i < 4; ++i) e += " " + std::to_string(c.args[i]);
        log.push_back(e);
        return 0u;
      });
    answer_import("func_8002D404", [](const port_test::import_call& c) {
      return (c.args[0] % c.args[3]) * c.args[1] | ((c.args[0] / c.args[3]) * c.args[2]) << 8;
    });
    poke32(kWork + 136, kModel);
    poke32(kWork + 152, kFrameRecord);
    // Both behaviour tables hold an empty behaviour at index 0.
    poke32(kBehaviours1, 0x80101B54);
    poke32(kBehaviours2, 0x80101B54);
  }
  size_t count(const std::string& prefix) {
    size_t n = 0;
    for (const std::string& e : log) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> take(const std::string& prefix) {
    std::vector<std::string> out, rest;
    for (const std::string& e : log) (e.rfind(prefix, 0) == 0 ? out : rest).push_back(e);
    log = rest;
    return out;
  }
  void pose(uint32_t p) { poke8(kFrameRecord, p); }
  std::vector<std::string> log;
};

// Actor 1's first frame: its first step binds the model, sets its look and
// starts its face channels on its cue lists; the same frame runs its
// behaviour, position, animation and channels, and its shadow.
TEST_F(St1eTalkersTest, TheFirstFrameSetsUpAndRunsTheActor) {
  poke8(kWork + 8, 0);
  poke16(kEventCut, 0x0505);  // no cue of the lists matches
  expect_calls({{0x8010227Cu, {kWork}}, {0x80102698u, {kWork}}, {"func_8002C8CC", {kWork, 50, 683, 0}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  // The face channels' cue pointers on the actor's two lists.
  expect_effect(kCueA1, 8, {{0, 4, kCuesA1}, {4, 4, kCuesB1}});
  call(kMain1, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kCueA1), kCuesA1);
  EXPECT_EQ(peek32(kCueB1), kCuesB1);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(count("func_8002F9C4"), 1u);
  EXPECT_EQ(count("func_80030150"), 1u);
  EXPECT_EQ(count("func_80032488"), 1u);
  EXPECT_EQ(take("func_8002C8CC"), std::vector<std::string>{"func_8002C8CC " + std::to_string(kWork) + " 50 683 0"});
}

// A face channel takes its next cue only on the frame where both the cut
// and the frame match (one cue a frame): the script of the cue's index,
// its first record's cell shown on part 16 from part 17; a list beginning
// with 255 never changes the channel. A frozen actor's channels still run.
TEST_F(St1eTalkersTest, FaceCuesMatchCutAndFrameAndRunWhileFrozen) {
  poke8(kWork + 8, 1);
  poke8(kWork + 13, 1);  // frozen
  // Cues {cut 0x0203, frame 5, script 7} and {0x0203, frame 5, script 0},
  // then the end.
  for (uint32_t i = 0; i < 2; ++i) {
    poke16(kCuesA1 + 6 * i, 0x0203);
    poke16(kCuesA1 + 6 * i + 2, 5);
    poke16(kCuesA1 + 6 * i + 4, i == 0 ? 7 : 0);
  }
  poke8(kCuesA1 + 12, 255);
  poke32(kScriptsA1 + 4 * 7, kScript);
  put_words(kScript, {0x00050008});  // cell 8 for 5 frames
  poke32(kCueA1, kCuesA1);
  poke32(kCueB1, 0x80153000);
  poke8(0x80153000, 255);
  poke32(kScriptA1, 0x80154000);
  put_words(0x80154000, {0});  // channel A's record before: held
  poke32(0x801098F0, 0x80155000);
  put_words(0x80155000, {0});  // channel B's record: held
  poke16(kEventCut, 0x0203);
  poke32(kEventFrame, 4);
  // The running routine, then the shadow; a frozen actor's work stays.
  const std::vector<port_test::expected_call> frame = {
      {0x80102698u, {kWork}}, {"func_8002C8CC", {kWork, 50, 683, 0}}};
  expect_calls(frame);
  expect_effect(kWork, {});
  expect_effect(kScriptA1, 24, {});  // the channels' block: both records held
  call(kMain1, kWork);
  EXPECT_EQ(peek32(kCueA1), kCuesA1) << "the frame does not match yet";
  EXPECT_EQ(count("func_80032488"), 0u) << "frozen";
  poke32(kEventFrame, 5);
  expect_calls(frame);
  expect_effect(kWork, {});
  // Channel A takes the cue: script 7, its counter restarted and stepped
  // once, its cue pointer on by the cue's 6 bytes.
  expect_effect(kScriptA1, 24, {{0, 4, kScript}, {4, 2, 1}, {16, 4, kCuesA1 + 6}});
  call(kMain1, kWork);
  EXPECT_EQ(peek32(kCueA1), kCuesA1 + 6) << "one cue a frame, though the next matches too";
  EXPECT_EQ(peek32(kScriptA1), kScript);
  EXPECT_EQ(peek16(kCounterA1), 1u) << "shown, then stepped once";
  EXPECT_EQ(take("func_8002D320"),
            std::vector<std::string>{"func_8002D320 " + std::to_string(kModel) + " " +
                                     std::to_string(0x00110010) + " " + std::to_string(2 * 42 | 1 * 51 << 8) + " 0"});
  EXPECT_EQ(peek32(kCueB1), 0x80153000u) << "a list of 255 never moves";
  EXPECT_EQ(peek32(0x801098F0), 0x80155000u);
}

// Actor 2's shadow: none in behaviours 0 and 5.
TEST_F(St1eTalkersTest, TheSecondActorHasNoShadowInBehavioursZeroAndFive) {
  for (uint32_t b = 0; b < 7; ++b) poke32(kBehaviours2 + 4 * b, 0x80101B54);
  poke32(0x80109910, 0x80153000);
  poke32(0x80109914, 0x80153000);
  poke8(0x80153000, 255);
  for (uint32_t b : {0u, 1u, 5u, 6u}) {
    SCOPED_TRACE(b);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, b);
    log.clear();
    if (b == 0 || b == 5)
      expect_calls({{0x80102D70u, {kWork}}});
    else
      expect_calls({{0x80102D70u, {kWork}}, {"func_8002C8CC", {kWork, 50, 683, 0}}});
    expect_effect(kWork, {});
    call(kMain2, kWork);
    EXPECT_EQ(count("func_8002C8CC"), (b == 0 || b == 5) ? 0u : 1u);
  }
}

// A behaviour started frozen shows its first frame until a cut moves the
// step on; then it runs to pose 9 and holds there.
TEST_F(St1eTalkersTest, APoseHoldStartsFrozenAndHoldsOnPoseNine) {
  expect_calls({{"func_800322A8", {kWork, 16, 0}}});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 1}});
  call(kPose9Hold, kWork);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(take("func_800322A8"), std::vector<std::string>{"func_800322A8 " + std::to_string(kWork) + " 16 0 0"});
  expect_calls({});
  expect_effect(kWork, {});
  call(kPose9Hold, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u) << "held";
  poke8(kWork + 10, 2);
  pose(8);
  expect_calls({});
  expect_effect(kWork, {{13, 1, 0}});
  call(kPose9Hold, kWork);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  pose(9);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 3}, {13, 1, 1}});
  call(kPose9Hold, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

// The 20-degree walk moves before it tests the pose, so the frame that
// reaches pose 19 still moves fast; then it moves slower.
TEST_F(St1eTalkersTest, TheAngledWalkMovesBeforeTestingThePose) {
  poke8(kWork + 10, 1);
  poke32(kWork + 28, 0);
  poke32(kWork + 36, 0);
  pose(19);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {28, 4, 110850}, {36, 4, uint32_t(-40346)}});
  call(kWalk20, kWork);
  EXPECT_EQ(peek_s32(kWork + 28), 110850);
  EXPECT_EQ(peek_s32(kWork + 36), -40346);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  pose(20);
  expect_calls({});
  expect_effect(kWork, {{28, 4, 187829}, {36, 4, uint32_t(-68364)}});
  call(kWalk20, kWork);
  EXPECT_EQ(peek_s32(kWork + 28), 110850 + 76979);
  EXPECT_EQ(peek_s32(kWork + 36), -40346 - 28018);
}

// Actor 2's animation 4 becomes animation 3 at frame 35, posed at once, on
// pose 44.
TEST_F(St1eTalkersTest, AnimationFourBecomesThreePosedAtOnce) {
  expect_calls({{"func_800322A8", {kWork, 4, 0}}});
  expect_effect(kWork, {{10, 1, 1}});
  call(kAnim4To3, kWork);
  pose(43);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAnim4To3, kWork);
  EXPECT_EQ(count("func_80032304"), 0u);
  pose(44);
  expect_calls({{"func_80032304", {kWork, 3, 35}}});
  expect_effect(kWork, {{10, 1, 2}});
  call(kAnim4To3, kWork);
  EXPECT_EQ(take("func_80032304"), std::vector<std::string>{"func_80032304 " + std::to_string(kWork) + " 3 35 0"});
  EXPECT_EQ(peek8(kWork + 10), 2u);
}

// MENDED: a face channel whose script pointer is still 0 (no cue taken
// yet) changes no cell, whatever the bytes at address 0 hold.
TEST_F(St1eTalkersTest, AChannelWithoutAScriptChangesNoCell) {
  poke8(kWork + 8, 1);
  poke16(kEventCut, 0x0505);
  poke32(kCueA1, 0x80153000);
  poke32(kCueB1, 0x80153000);
  poke8(0x80153000, 255);
  poke32(kScriptA1, 0);
  poke32(0x801098F0, 0);
  poke16(0x80000002, 0xFFFF);  // a record at address 0 would step back
  expect_calls({{0x80102698u, {kWork}}, {"func_8002C8CC", {kWork, 50, 683, 0}}});
  expect_effect(kWork, {});
  call(kMain1, kWork);
  EXPECT_EQ(count("func_8002D320"), 0u);
  EXPECT_EQ(peek32(kScriptA1), 0u);
  EXPECT_EQ(peek32(0x801098F0), 0u);
}

}  // namespace st1e_talkers_test

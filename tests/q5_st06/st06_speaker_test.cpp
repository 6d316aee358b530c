// The event speaker: the mouth's cues on the sub-cut and step frame (and a
// missed cue blocking the rest), the resting mouth, the set-up talking at
// once, the wait for sub-cut 1 from the second call, and the hold frames
// of the play state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_speaker_test {

using port_test::walker::kWork;

constexpr uint32_t kType = 0x80114450;
constexpr uint32_t kWaitCut = 0x801144DC;
constexpr uint32_t kPlay = 0x80114648;
constexpr uint32_t kMouth = 0x80114880;
constexpr uint32_t kStates = 0x80125480;
constexpr uint32_t kRecs = 0x801254A4;
constexpr uint32_t kCues = 0x801254C8;
constexpr uint32_t kSubCut = 0x800C4C51;
constexpr uint32_t kStepFrames = 0x800C4C58;

class St06SpeakerTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06SpeakerTest() : St06Records({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    as_allocated(kWork, true);
    poke32(0x8012547C, 0x8011448C);
    put_words(kStates, {kWaitCut, kPlay, kPlay});
    put_words(kRecs, {0x00000305, 0x00020607, 0x00000009});
    // Cues: sub-cut 2 at frame 10, sub-cut 2 at frame 20, then the end.
    put_words(kCues, {0x000A0002, 0x00140002, 0x000000FF});
    poke8(kSubCut, 0);
  }
  void at(uint8_t sub_cut, uint32_t frame) {
    poke8(kSubCut, sub_cut);
    poke32(kStepFrames, frame);
  }
  using field = field_value;
  // The previous position, 16.16 position and angles copied from the
  // current ones, and the fields `also`.
  std::vector<field> kept(std::vector<field> also = {}) {
    for (uint32_t i = 0; i < 24; i += 4) also.push_back({44 + i, 4, peek32(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; i += 4) also.push_back({92 + i, 4, peek32(kWork + 84 + i)});
    return also;
  }
  // A later frame's calls: the animation step and the shadow.
  static std::vector<port_test::expected_call> step_calls() {
    return {{"func_80032488", {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}};
  }
  // A state's first frame: its record's animation and the shadow.
  static std::vector<port_test::expected_call> start_calls(uint32_t anim, uint32_t arg) {
    return {{"func_800322A8", {kWork, anim, arg}}, {"func_8002C8CC", {kWork, 48, 512, 0}}};
  }
};

// Set up on the ground and talking at once; the sub-cut is tested from the
// second call on.
TEST_F(St06SpeakerTest, TheSetUpTalksAtOnceAndWaitsForSubCut1FromItsSecondCall) {
  ground = -40;
  poke16(kWork + 22, 10);
  poke8(kWork + 252, 11);
  at(1, 0);
  poke8(kWork, 0x01);
  // The main routine by address: the set-up on the ground (-40 + 10),
  // talking, then the mouth's first change (cell 1, counter 1).
  expect_calls({{0x8011448Cu, {kWork}}});
  expect_effect(kWork, {{0, 1, 3},       {9, 1, 1},       {13, 1, 0},       {14, 1, 1},
                        {15, 1, 1},      {22, 2, 0xFFE2}, {32, 4, 0xFFE20000}, {120, 4, 0},
                        {252, 1, 1},     {344, 2, 512},   {346, 2, 512},    {348, 2, 512},
                        {350, 2, 0x4210}});
  call(kType, kWork);
  EXPECT_EQ(peek8(kWork) & 0x03, 0x03u) << "drawn";
  EXPECT_EQ(peek_s16(kWork + 22), -30);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-30) << 16);
  EXPECT_EQ(peek8(kWork + 14), 1u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 5u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 3u);
  EXPECT_EQ(peek8(kWork + 252), 1u) << "the mouth moves in the first frame";
  // Sub-cut 1 on the second frame: the next state; the mouth counts on.
  expect_calls({{0x8011448Cu, {kWork}}});
  expect_effect(kWork, kept({{8, 1, 1}, {9, 1, 0}, {15, 1, 2}}));
  call(kType, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

// A cue toggles talking only on its sub-cut and step frame; silent, the
// mouth rests on cell 11; talking, it changes every 4 frames.
TEST_F(St06SpeakerTest, CuesToggleTalkingOnTheirMoment) {
  poke8(kWork + 14, 1);
  poke8(kWork + 252, 11);
  std::vector<uint32_t> cells;
  const uint32_t expected_cells[] = {1, 1, 1, 1, 11, 11, 11, 11};
  for (uint32_t f = 0; f < 8; ++f) {
    at(2, 100 + f);
    expect_calls({});
    expect_effect(kWork, {{15, 1, (f + 1) & 3}, {252, 1, expected_cells[f]}});
    call(kMouth, kWork);
    cells.push_back(peek8(kWork + 252));
  }
  EXPECT_EQ(cells, (std::vector<uint32_t>{1, 1, 1, 1, 11, 11, 11, 11}));
  at(1, 10);
  expect_calls({});
  expect_effect(kWork, {{15, 1, 1}, {252, 1, 1}});
  call(kMouth, kWork);
  EXPECT_EQ(peek8(kWork + 14), 1u) << "wrong sub-cut";
  at(2, 10);
  // The cue: silent, the next cue, the mouth at rest.
  expect_calls({});
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 0}, {15, 1, 0}, {252, 1, 11}});
  call(kMouth, kWork);
  EXPECT_EQ(peek8(kWork + 14), 0u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 252), 11u);
  // The second cue's moment passes unmatched: no later toggle at all.
  for (const auto& m : {std::pair<uint8_t, uint32_t>{2, 19}, {3, 20}, {2, 21}}) {
    at(m.first, m.second);
    expect_calls({});
    expect_effect(kWork, {});
    call(kMouth, kWork);
  }
  EXPECT_EQ(peek8(kWork + 14), 0u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

// The play state counts its hold frames only on hold frames, then moves
// on; state 2 shows cell 12 on part 5 at frame byte 23.
TEST_F(St06SpeakerTest, ThePlayStateCountsItsHoldFrames) {
  poke8(kWork + 8, 1);
  // Record 1: animation 7 with 6, two hold frames.
  expect_calls(start_calls(7, 6));
  expect_effect(kWork, {{9, 1, 1}, {12, 1, 2}});
  call(kPlay, kWork);
  EXPECT_EQ(peek8(kWork + 12), 2u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 7u);
  poke8(kWork + 167, 0);
  for (int i = 0; i < 5; ++i) {
    expect_calls(step_calls());
    expect_effect(kWork, kept());
    call(kPlay, kWork);
  }
  EXPECT_EQ(peek8(kWork + 8), 1u) << "no hold frame, no count";
  poke8(kWork + 167, 255);
  for (uint32_t left : {1u, 0u}) {
    expect_calls(step_calls());
    expect_effect(kWork, kept({{12, 1, left}}));
    call(kPlay, kWork);
  }
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  expect_calls(step_calls());
  expect_effect(kWork, kept({{8, 1, 2}, {9, 1, 0}}));
  call(kPlay, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  // Record 2: animation 9 with 0, no hold frames.
  expect_calls(start_calls(9, 0));
  expect_effect(kWork, {{9, 1, 1}, {12, 1, 0}});
  call(kPlay, kWork);
  poke8(kWork + 164, 23);
  poke8(kWork + 167, 0);
  expect_calls(step_calls());
  expect_effect(kWork, kept({{268, 1, 12}}));
  call(kPlay, kWork);
  EXPECT_EQ(peek8(kWork + 268), 12u);
}

// The looping state: the first call starts its record's animation, later
// calls keep the previous place and angles and step it; both draw the
// shadow.
TEST_F(St06SpeakerTest, TheLoopStartsItsAnimationOnceThenKeepsAnimating) {
  fill_pattern(kWork, 960);
  as_allocated(kWork, true);
  poke8(kWork + 8, 2);
  poke8(kWork + 9, 0);
  const std::vector<uint8_t> kept_before = bytes(kWork + 44, 8);
  poke32(kRecs + 8, 0x0000040B);
  expect_calls(start_calls(11, 4));
  expect_effect(kWork, {{9, 1, 1}});
  call(0x80114798, kWork);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 11u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 4u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(bytes(kWork + 44, 8), kept_before) << "no copy in the first call";

  put_words(kWork + 20, {0x0011FFEE, 0x00000033});
  put_words(kWork + 28, {0x01020304, 0x05060708, 0x090A0B0C});
  put_words(kWork + 84, {0x11121314, 0x15161718});
  expect_calls(step_calls());
  expect_effect(kWork, kept());
  call(0x80114798, kWork);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
  ASSERT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
  EXPECT_EQ(bytes(kWork + 44, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(bytes(kWork + 52, 8), bytes(kWork + 28, 8));
  EXPECT_EQ(bytes(kWork + 60, 8), bytes(kWork + 36, 8));
  EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
  EXPECT_EQ(peek8(kWork + 8), 2u);
  const auto shadows = calls_of("func_8002C8CC");
  ASSERT_EQ(shadows.size(), 2u);
  for (const auto& c : shadows) {
    EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(c.args[1], 48u);
    EXPECT_EQ(c.args[2], 512u);
    EXPECT_EQ(c.args[3], 0u);
  }
}

}  // namespace st06_speaker_test

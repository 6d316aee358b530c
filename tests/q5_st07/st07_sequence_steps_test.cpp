// Stage 07's sequence routines on sub-steps outside their lists (only the
// frame's common part runs), the second room's smoke at frame 130, and the
// swaying prop's drift in a phase outside its list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_sequence_steps_test {

constexpr uint32_t kBegin = 0x8010036C;
constexpr uint32_t kPlay = 0x80100598;
constexpr uint32_t kToRoom2 = 0x801009B8;
constexpr uint32_t kSway = 0x801043F8;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kStepFrames = 0x800C4C58;  // Event_state +16
constexpr uint32_t kPadPressed = 0x800C0C2A;
constexpr uint32_t kSmokeA = 0x800A3B40 + 72 * 6;  // 72-byte works handed out
constexpr uint32_t kSmokeB = 0x800A3B40 + 72 * 11;
constexpr uint32_t kProp = 0x800BF118 + 80 * 4;  // slot 4 of the 80-byte pool

class St07SequenceStepsTest : public port_test::StageLibraryTest {
 protected:
  St07SequenceStepsTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    record({"func_8001EC0C", "func_8001F070"});
  }
};

// Routines 0 (sub-steps 0-2) and 1 (sub-steps 0 and 1) on any other
// sub-step run only the common part: with bit 3 of 0x800C0C2A set the
// skip bit 0 of +10 is set; then the camera path and the timers.
TEST_F(St07SequenceStepsTest, OtherSubStepsRunOnlyTheCommonPart) {
  const struct {
    uint32_t routine, sub;
    uint16_t pad;
    bool skip;
  } cases[] = {
      {kBegin, 3, 0xFFF7, false}, {kBegin, 255, 0x0008, true},
      {kPlay, 2, 0x0000, false},  {kPlay, 200, 0xFFFF, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " sub-step " << c.sub);
    fill_pattern(kEv, 168);
    poke8(kEv + 5, c.sub);
    poke8(kEv + 10, 0x80);
    poke16(kPadPressed, c.pad);
    if (c.skip)
      expect_effect(kEv, {{10, 1, 0x81}});
    else
      expect_effect(kEv, {});
    expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
    call(c.routine, kEv);
  }
}

// At frame 130 of its record the second room's step places its two smoke
// emitters of subtype 1 in order: (-18, -79, 200) with parameter 8, then
// (28, -79, 200) with 4; each made as the emitters are made (z +32, the
// word +28 = x | y << 16, +0 = 1, halfword +12 = 0, class halfword 0x0108,
// +9 the parameter, bit 0x20 of +6 set).
TEST_F(St07SequenceStepsTest, TheSecondRoomsSmokeIsPlacedAtFrame130) {
  std::vector<uint32_t> free_slots = {kSmokeA, kSmokeB};
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t a = free_slots.front();
    free_slots.erase(free_slots.begin());
    return a;
  });
  fill_pattern(kSmokeA, 72);
  fill_pattern(kSmokeB, 72);
  poke8(kSmokeA + 6, 0x41);
  poke8(kSmokeB + 6, 0x00);
  const std::vector<uint8_t> a = bytes(kSmokeA, 72), b = bytes(kSmokeB, 72);
  fill_pattern(kEv, 168);
  poke32(kStepFrames, 130);
  expect_effect(kEv, {});
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  call(kToRoom2, kEv);
  EXPECT_TRUE(writes_only(kSmokeA, a,
                          {{0, 1, 1}, {2, 2, 0x0108}, {6, 1, 0x61}, {9, 1, 8}, {12, 2, 0},
                           {28, 4, 0xFFB1FFEE}, {32, 2, 200}}));
  EXPECT_TRUE(writes_only(kSmokeB, b,
                          {{0, 1, 1}, {2, 2, 0x0108}, {6, 1, 0x20}, {9, 1, 4}, {12, 2, 0},
                           {28, 4, 0xFFB1001C}, {32, 2, 200}}));
}

// The sway's phases are 0 to 4; on any other the angle and phase stay, and
// only the drift runs: x +5 and y +1, and past x 384 the motion +9 is 0.
TEST_F(St07SequenceStepsTest, TheSwayOnAnOtherPhaseOnlyDrifts) {
  const struct {
    uint8_t phase;
    int16_t x, y;
    bool stops;
  } cases[] = {{5, 100, -40, false}, {255, 379, 7, false}, {9, 380, 7, true}, {6, 600, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << ", x " << c.x);
    fill_pattern(kProp, 80);
    poke8(kProp + 9, 3);
    poke8(kProp + 10, c.phase);
    poke16(kProp + 56, uint16_t(c.x));
    poke16(kProp + 58, uint16_t(c.y));
    std::vector<port_test::GameTest::field_value> effect = {
        {56, 2, uint16_t(c.x + 5)}, {58, 2, uint16_t(c.y + 1)}};
    if (c.stops) effect.push_back({9, 1, 0});
    expect_effect(kProp, effect);
    expect_calls({});
    call(kSway, kProp);
  }
}

}  // namespace st07_sequence_steps_test

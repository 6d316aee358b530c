// Stage 16's step routines on the steps of their lists no other case
// reaches: both events' hold and read waits and their idle steps, the
// hovering actor's pass along z and its rest, the craft's first step of
// animation 1 and the steps past the takeoff's and the return's last.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st16_step_lists_test {

constexpr uint32_t kEventA = 0x801006A8;
constexpr uint32_t kEventB = 0x80100C84;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kPlayer = 0x800B51B0;

constexpr uint32_t kHoverMove = 0x80100F68;
constexpr uint32_t kTakeoff = 0x80101804;
constexpr uint32_t kReturn = 0x80101B20;
constexpr uint32_t kAnim1 = 0x80101C4C;
constexpr uint32_t kCut = 0x800C4C50;
constexpr uint32_t kWork = 0x8009F108 + 4 * 960;  // slot 4 of the 960-byte pool

class St16StepListsTest : public port_test::StageLibraryTest {
 protected:
  St16StepListsTest() : StageLibraryTest({&q5_st16::kModule}) { load(&q5_st16::kModule); }
  uint32_t answer = 0;
};

// Step 0 waits for the scripted hold; once the player is held the camera
// point goes to (0, 0, 0) and the step becomes 1. Step 2 waits for the read;
// once it is in, the wait word +12 is 2 and the step 3. Both events alike.
TEST_F(St16StepListsTest, TheEventsWaitForTheHoldAndForTheRead) {
  answer_import("func_80042238", [this](const port_test::import_call&) { return answer; });
  answer_import("func_8001D878", [this](const port_test::import_call&) { return answer; });
  record({"func_8001E6C0"});
  const struct {
    const char* what;
    uint32_t routine, step, answer;
    std::vector<port_test::expected_call> calls;
    std::vector<port_test::GameTest::field_value> effect;
  } cases[] = {
      {"A, step 0, not held", kEventA, 0, 0, {{"func_80042238", {kPlayer}}}, {}},
      {"A, step 0, held", kEventA, 0, 1,
       {{"func_80042238", {kPlayer}}, {"func_8001E6C0", {0, 0, 0}}}, {{4, 1, 1}}},
      {"B, step 0, held", kEventB, 0, 0x40,
       {{"func_80042238", {kPlayer}}, {"func_8001E6C0", {0, 0, 0}}}, {{4, 1, 1}}},
      {"A, step 2, reading", kEventA, 2, 0, {{"func_8001D878"}}, {}},
      {"A, step 2, read", kEventA, 2, 1, {{"func_8001D878"}}, {{4, 1, 3}, {12, 4, 2}}},
      {"B, step 2, reading", kEventB, 2, 0, {{"func_8001D878"}}, {}},
      {"B, step 2, read", kEventB, 2, 0x20, {{"func_8001D878"}}, {{4, 1, 3}, {12, 4, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kEv, 168);
    poke8(kEv + 4, c.step);
    answer = c.answer;
    expect_effect(kEv, c.effect);
    expect_calls(c.calls);
    call(c.routine, kEv);
  }
}

// Steps 7, 8 and 9 and those above 10 do nothing in either event.
TEST_F(St16StepListsTest, TheEventsIdleStepsDoNothing) {
  for (uint32_t routine : {kEventA, kEventB})
    for (uint32_t step : {7u, 8u, 9u, 11u, 255u}) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << std::dec << " step " << step);
      expect_unchanged(
          kEv, 168, [&] { poke8(kEv + 4, step); }, {}, [&] { call(routine, kEv); });
    }
}

// The hover's step 5 places it at x 1000, base height -1250, z 2800 and
// goes on to step 6, which moves z by -8 a call until it is -300 or less
// (then step 7); from step 7 on nothing changes.
TEST_F(St16StepListsTest, TheHoverPassesAlongZAndThenRests) {
  const struct {
    const char* what;
    uint32_t step;
    int16_t z;
    std::vector<port_test::GameTest::field_value> effect;
  } cases[] = {
      {"step 5", 5, 77,
       {{10, 1, 6}, {20, 2, 1000}, {14, 2, uint16_t(-1250)}, {24, 2, 2800}}},
      {"step 6, far", 6, 2800, {{24, 2, 2792}}},
      {"step 6, to -292", 6, -284, {{24, 2, uint16_t(-292)}}},
      {"step 6, to -300", 6, -292, {{24, 2, uint16_t(-300)}, {10, 1, 7}}},
      {"step 6, from -305", 6, -305, {{24, 2, uint16_t(-313)}, {10, 1, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 960);
    poke8(kWork + 10, c.step);
    poke16(kWork + 24, uint16_t(c.z));
    expect_effect(kWork, c.effect);
    expect_calls({});
    call(kHoverMove, kWork);
  }
  for (uint32_t step : {7u, 8u, 255u}) {
    SCOPED_TRACE(step);
    expect_unchanged(
        kWork, 960, [&] { poke8(kWork + 10, step); }, {}, [&] { call(kHoverMove, kWork); });
  }
}

// The craft's takeoff (steps 0-6) and return (steps 0 and 1) do nothing on
// later steps.
TEST_F(St16StepListsTest, TheCraftsStepsPastTheLastDoNothing) {
  for (uint32_t routine : {kTakeoff, kReturn})
    for (uint32_t step : routine == kTakeoff ? std::vector<uint32_t>{7, 8, 255}
                                             : std::vector<uint32_t>{2, 7, 255}) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << std::dec << " step " << step);
      expect_unchanged(
          kWork, 960, [&] { poke8(kWork + 10, step); }, {}, [&] { call(routine, kWork); });
    }
}

// Animation 1's routine on step 0 starts animation 1 at frame 0 and takes
// step 1; outside cut 1 it does no more.
TEST_F(St16StepListsTest, TheCraftsAnimationStartsOnStepZero) {
  record({"func_800322A8"});
  for (uint8_t cut : {0, 2, 255}) {
    SCOPED_TRACE(int(cut));
    fill_pattern(kWork, 960);
    poke8(kWork + 10, 0);
    poke8(kCut, cut);
    expect_effect(kWork, {{10, 1, 1}});
    expect_calls({{"func_800322A8", {kWork, 1, 0}}});
    call(kAnim1, kWork);
  }
}

}  // namespace st16_step_lists_test

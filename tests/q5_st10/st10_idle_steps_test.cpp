// Stage 10's event and talker routines on the steps their lists leave
// idle: the posed message event past its waiting step (only the script
// call), the scene's director and player past their last steps, and the
// talker attending the player past its gesture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_idle_steps_test {

constexpr uint32_t kPoseEvent = 0x80100C10;
constexpr uint32_t kScenePlayer = 0x80100E68;
constexpr uint32_t kDirector = 0x801011B8;
constexpr uint32_t kAttend = 0x801051A0;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRecord = 0x80170000;          // the test's script record
constexpr uint32_t kScriptRoutine = 0x801E0000;  // and its routine
constexpr uint32_t kTalker = 0x8009F108 + 960 * 6;  // slot 6 of the 960-byte pool

class St10IdleStepsTest : public port_test::StageLibraryTest {
 protected:
  St10IdleStepsTest() : StageLibraryTest({&q5_st10::kModule}) { load(&q5_st10::kModule); }
};

// The posed message event's steps are 0 to 2; on another step only the
// script call runs: the record's routine with the event state, or nothing
// when the record's byte +0 is 255.
TEST_F(St10IdleStepsTest, ThePoseEventPastItsStepsOnlyRunsTheScript) {
  put_words(kRecord, {0x00000000, kScriptRoutine});
  for (uint32_t step : {3u, 9u, 255u})
    for (uint8_t head : {0, 255}) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", record byte " << int(head));
      poke8(kRecord, head);
      std::vector<port_test::expected_call> calls;
      if (head != 255) calls.push_back({kScriptRoutine, {kEv}});
      expect_unchanged(
          kEv, 168,
          [&] {
            poke8(kEv + 6, step);
            poke32(kEv + 164, kRecord);
          },
          calls, [&] { call(kPoseEvent, kEv); });
    }
}

// The director's steps are 0, 1, 2, 10 and 11; any other does nothing.
TEST_F(St10IdleStepsTest, TheDirectorsOtherStepsDoNothing) {
  for (uint32_t step : {3u, 5u, 9u, 12u, 255u}) {
    SCOPED_TRACE(step);
    expect_unchanged(
        kEv, 168, [&] { poke8(kEv + 4, step); }, {}, [&] { call(kDirector, kEv); });
  }
}

// The scene's player routine does nothing from step 9 (+13) on.
TEST_F(St10IdleStepsTest, TheScenePlayerFromStepNineDoesNothing) {
  for (uint32_t step : {9u, 10u, 255u}) {
    SCOPED_TRACE(step);
    expect_unchanged(
        kPlayer, 1444, [&] { poke8(kPlayer + 13, step); }, {},
        [&] { call(kScenePlayer, kPlayer); });
  }
}

// Attending the player, sub-states from 3 on do nothing, and the event
// check after sub-states 1 and 2 does not run either.
TEST_F(St10IdleStepsTest, TheAttendingTalkerPastItsGestureDoesNothing) {
  for (uint8_t event : {0, 1})
    for (uint32_t sub : {3u, 4u, 255u}) {
      SCOPED_TRACE(testing::Message() << "sub-state " << sub << ", event byte " << int(event));
      poke8(kEv, event);
      expect_unchanged(
          kTalker, 960, [&] { poke8(kTalker + 10, sub); }, {}, [&] { call(kAttend, kTalker); });
    }
}

}  // namespace st10_idle_steps_test

// Stage 05's two-part scene in its second script (step 5): the script's
// end takes step 6 at once, and a frame with a shake mode other than 0 and
// 1 leaves the camera point as it is; the tint watch between its frames
// does nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_twopart_second_script_test {

constexpr uint32_t kSceneRun = 0x801017C4;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kTintOn = 0x80137DBC;
constexpr uint32_t kShakeMode = 0x80137DF8;
constexpr uint32_t kCameraPointY = 0x800BC7D4;
constexpr uint32_t kRecord = 0x80170000;          // the test's script record
constexpr uint32_t kScriptRoutine = 0x801E0000;  // and its routine

class St05TwopartSecondScriptTest : public port_test::StageLibraryTest {
 protected:
  St05TwopartSecondScriptTest() : StageLibraryTest({&q5_st05::kModule}) {
    load(&q5_st05::kModule);
    record({"func_8001DE84", "func_8001EC0C", "func_8001F070"});
  }
};

// Cut +8 at 255 in step 5: step 6, and nothing else this frame.
TEST_F(St05TwopartSecondScriptTest, TheSecondScriptsEndTakesStepSix) {
  fill_pattern(kEv, 168);
  poke8(kEv + 4, 5);
  poke8(kEv + 8, 255);
  expect_effect(kEv, {{4, 1, 6}});
  expect_calls({});
  call(kSceneRun, kEv);
}

// A frame of the second script without a skip, the tint off and shake mode
// 2 or more: the script step, the camera path and the timers run; the
// camera point's y stays.
TEST_F(St05TwopartSecondScriptTest, AnOtherShakeModeLeavesTheCameraPoint) {
  put_words(kRecord, {0x00000003, kScriptRoutine});
  poke8(kTintOn, 0);
  for (uint8_t mode : {2, 3, 255}) {
    SCOPED_TRACE(int(mode));
    poke8(kShakeMode, mode);
    poke32(kCameraPointY, 0x00370000);
    expect_unchanged(
        kEv, 168,
        [&] {
          poke8(kEv + 4, 5);
          poke8(kEv + 8, 3);
          poke32(kEv + 164, kRecord);
        },
        {{"func_8001DE84"}, {kScriptRoutine, {kEv}}, {"func_8001EC0C"}, {"func_8001F070"}},
        [&] { call(kSceneRun, kEv); });
    EXPECT_EQ(peek32(kCameraPointY), 0x00370000u);
  }
}

// The tint watch acts at frames 0, 100 and 108 of its record (+16); at any
// other frame it leaves the event and its casts 4 to 6 as they are.
TEST_F(St05TwopartSecondScriptTest, TheTintWatchBetweenItsFramesDoesNothing) {
  constexpr uint32_t kTintWatch = 0x80101F1C;
  for (uint32_t t : {1u, 50u, 99u, 107u, 109u, 400u}) {
    SCOPED_TRACE(t);
    expect_unchanged(
        kEv, 168,
        [&] {
          poke32(kEv + 16, t);
          for (uint32_t n = 0; n < 8; ++n) poke32(kEv + 36 + 4 * n, 0x8009F108 + 960 * n);
        },
        {}, [&] { call(kTintWatch, kEv); });
  }
}

}  // namespace st05_twopart_second_script_test

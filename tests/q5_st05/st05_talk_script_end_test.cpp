// Stage 05's talk scene at its script step when the script has ended: on to
// the text wait at once, with no script frame, skip test or camera call.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_talk_script_end_test {

constexpr uint32_t kTalkSceneRun = 0x80101420;
constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kScenePlayer = 0x80137DA0;

class St05TalkScriptEndTest : public port_test::StageLibraryTest {
 protected:
  St05TalkScriptEndTest() : StageLibraryTest({&q5_st05::kModule}) { load(&q5_st05::kModule); }
};

// Step 2 with the cut byte +8 at 255 goes to step 3; the frame's only other
// store is the scene player pointer 0x80137DA0 = 0x800B51B0.
TEST_F(St05TalkScriptEndTest, AnEndedScriptGoesOnToTheTextWait) {
  also_writes(kScenePlayer, 4);
  for (uint8_t flags : {0x00, 0x01, 0xFF}) {
    SCOPED_TRACE(int(flags));
    fill_pattern(kEv, 168);
    poke8(kEv + 4, 2);
    poke8(kEv + 8, 255);
    poke8(kEv + 10, flags);
    poke32(kScenePlayer, 0x12345678);
    expect_effect(kEv, {{4, 1, 3}});
    expect_effect(kScenePlayer, 4, {{0, 4, 0x800B51B0}});
    expect_calls({});
    call(kTalkSceneRun, kEv);
    EXPECT_EQ(peek32(kScenePlayer), 0x800B51B0u);
  }
}

}  // namespace st05_talk_script_end_test

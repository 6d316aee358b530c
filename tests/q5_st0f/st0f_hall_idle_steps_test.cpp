// Stage 0F's city hall talkers on steps past their five: every call of the
// talker's and the story talker's routines ends with the draw-list entry,
// and that is all such a step does.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0f_hall_idle_steps_test {

constexpr uint32_t kTalkerRun = 0x80103A74;     // step on +9
constexpr uint32_t kStoryTalkRun = 0x80103F60;  // step on +8
constexpr uint32_t kWork = 0x8009F108 + 960 * 8;  // slot 8 of the 960-byte pool

class St0fHallIdleStepsTest : public port_test::StageLibraryTest {
 protected:
  St0fHallIdleStepsTest() : StageLibraryTest({&q5_st0f::kModule}) {
    load(&q5_st0f::kModule);
    record({"func_80051B68"});
  }
};

TEST_F(St0fHallIdleStepsTest, StepsPastTheFifthOnlyMakeTheDrawListEntry) {
  const struct {
    uint32_t routine, at, step;
  } cases[] = {{kTalkerRun, 9, 5}, {kTalkerRun, 9, 255}, {kStoryTalkRun, 8, 5},
               {kStoryTalkRun, 8, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " step " << c.step);
    expect_unchanged(
        kWork, 960, [&] { poke8(kWork + c.at, c.step); },
        {{"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}}}, [&] { call(c.routine, kWork); });
  }
}

}  // namespace st0f_hall_idle_steps_test

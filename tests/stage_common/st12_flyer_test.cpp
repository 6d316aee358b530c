// The main gate's flyers on q5_st12: the height band with the stage's
// wobble, the stage's rows of the town flyer, and its 960-byte releases.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st12_flyer_test {

constexpr uint32_t kMoveStep = 0x80105560, kFree = 0x80105540;
constexpr uint32_t kWobble = 0x801093A4;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kWork = 0x80150000;
constexpr int16_t kGround = 500;

class St12FlyerTest : public stage_test::StageLibraryTest {
 protected:
  St12FlyerTest() : StageLibraryTest({&q5_st12::kModule}) {
    load(&q5_st12::kModule);
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
    for (const char* quiet : {"func_8002FEA4", "func_80048DAC", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    for (uint32_t i = 0; i < 8; ++i) poke16(kWobble + 2 * i, uint16_t(int16_t(i) - 3));
  }
};

// Above ground - 100 (greater y) the flyer is put back at the band's edge;
// at the edge exactly it only gains the frame's wobble word.
TEST_F(St12FlyerTest, TheFlyerKeepsItsBandWithTheFramesWobble) {
  const struct {
    int16_t y;
    uint16_t frame;
    int16_t after;
  } cases[] = {{400, 5, 402}, {401, 5, 402}, {450, 0, 397}, {100, 7, 104}, {99, 7, 104},
               {300, 3, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " frame " << c.frame);
    poke16(kWork + 22, uint16_t(c.y));
    poke16(kFrameCounter, c.frame);
    call(kMoveStep, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.after);
  }
}

// Both 960-byte releases of the stage free the work given; the strollers'
// return sets state 1 with behaviour 0.
TEST_F(St12FlyerTest, TheReleasesFreeTheWorkFromThe960Pool) {
  for (uint32_t entry : {kFree, 0x80105974u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    call(entry, kWork);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
  }
  poke16(kWork + 8, 0x0504);
  call(0x80105F78, kWork);
  EXPECT_EQ(peek16(kWork + 8), 1u);
}

}  // namespace st12_flyer_test

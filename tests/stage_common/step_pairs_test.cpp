// The step pair selector, the one body behind every instance in the ruins
// stages: step 0 runs the pair's entry routine, any other step its running
// routine; the routine's result comes back and the step is left as it was.
// The routines of every instance are compiled (the hopper, floater, warden
// and stage 00 cast tests drive them through their selectors), so the body
// runs here over a pair of routines outside every compiled range, whose
// calls are seen.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "src/stage_common/enemy_conventions.h"
#include "tests/support/stage_library_test.h"

namespace step_pairs_test {

constexpr uint32_t kEntry = 0x801F1000, kRunning = 0x801F2000;
constexpr stage_common::step_pair kPair{kEntry, kRunning};
constexpr uint32_t kWork = 0x8009F108 + 960 * 3;

class StepPairTest : public port_test::StageLibraryTest {
 protected:
  StepPairTest() : StageLibraryTest({&q5_st1a::kModule}) {
    load(&q5_st1a::kModule);
    // Each paired routine answers its own address plus the step it saw.
    by_address = [this](const port_test::address_call& c) {
      return c.address + peek8(c.args[0] + 10);
    };
  }
  uint32_t select() {
    return stage_common::Step_pair_select(overlay(&q5_st1a::kModule), kPair, kWork);
  }
};

TEST_F(StepPairTest, Step0RunsTheEntryAndAnyOtherStepTheRunningRoutine) {
  for (uint32_t step : {0u, 1u, 255u}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    address_calls.clear();
    poke8(kWork + 10, step);
    poke8(kWork + 11, 0x5A);
    const uint32_t routine = step == 0 ? kEntry : kRunning;
    EXPECT_EQ(select(), routine + step);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(peek8(kWork + 10), step);
    EXPECT_EQ(peek8(kWork + 11), 0x5Au);
  }
}

// An entry routine that leaves the step at 0 runs again on the next call.
TEST_F(StepPairTest, AnEntryThatLeavesStep0RunsAgain) {
  poke8(kWork + 10, 0);
  select();
  select();
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[1].address, kEntry);
}

}  // namespace step_pairs_test

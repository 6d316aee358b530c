// The step pair selector at every one of its instances in the ruins stages:
// step 0 runs the pair's entry routine, any other step its running
// routine; the routine's result comes back and the step is left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace step_pairs_test {

struct pair_case {
  const port::module_def* module;
  uint32_t selector, entry, running;
};

// The pairs whose routines are not compiled yet, so the calls are seen.
// Stage 09's and stage 14's ruin hopper jump pairs, stage 09's three
// floater pairs and stage 0E's and stage 13's floater pairs run compiled
// routines: the hopper and floater tests drive them through their
// selectors, as the ruin warden's tests drive stage 13's wake, walk and
// lunge pairs (stage 1A's rows tests its own three), and the stage 00
// cast's tests its animation-23 pair.
const pair_case kPairs[] = {
    {&q5_st1a::kModule, 0x8010E430, 0x8010E470, 0x8010E4F0},
};

constexpr uint32_t kWork = 0x8009F108 + 960 * 3;

class StepPairTest : public port_test::OverlayTest {
 protected:
  StepPairTest()
      : OverlayTest({&q5_st00::kModule, &q5_st0e::kModule, &q5_st13::kModule, &q5_st14::kModule,
                     &q5_st1a::kModule}) {
    // Each paired routine answers its own address plus the step it saw.
    by_address = [this](const port_test::address_call& c) {
      return c.address + peek8(c.args[0] + 10);
    };
  }
};

TEST_F(StepPairTest, EveryInstanceRunsItsEntryOnStep0AndItsRunningRoutineAfter) {
  for (const pair_case& p : kPairs) {
    load(p.module);
    for (uint32_t step : {0u, 1u, 255u}) {
      SCOPED_TRACE(testing::Message() << p.module->name << std::hex << " 0x" << p.selector
                                      << std::dec << " step " << step);
      address_calls.clear();
      poke8(kWork + 10, step);
      poke8(kWork + 11, 0x5A);
      const uint32_t routine = step == 0 ? p.entry : p.running;
      EXPECT_EQ(call(p.selector, kWork), routine + step);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, routine);
      EXPECT_EQ(address_calls[0].args[0], kWork);
      EXPECT_EQ(peek8(kWork + 10), step);
      EXPECT_EQ(peek8(kWork + 11), 0x5Au);
    }
  }
}

// An entry routine that leaves the step at 0 runs again on the next call.
TEST_F(StepPairTest, AnEntryThatLeavesStep0RunsAgain) {
  load(&q5_st1a::kModule);
  poke8(kWork + 10, 0);
  call(0x8010E430, kWork);
  call(0x8010E430, kWork);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[1].address, 0x8010E470u);
}

}  // namespace step_pairs_test

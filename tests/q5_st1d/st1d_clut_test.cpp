// Stage 1D's palette animation at its own addresses and slot table: the
// step through its script and the slot writer's blend and copy.
#include <gtest/gtest.h>

#include "tests/q5_st1d/st1d_fixture.h"
#include "tests/stage_common/clut_anim_checks.h"

namespace st1d_clut_test {

constexpr clut_anim::clut_copy kCopy{"stage 1D", 0x80112A64, 0x80112870, 0x801154D8};

class St1dClutTest : public clut_anim::ClutAnimTest<st1d_fixture::St1dTest> {
 protected:
  St1dClutTest() {
    // The animation's 40-byte work the checks seed outside the pools, and
    // the two colours of the palette copy that slot 2's blend writes.
    declare_work(clut_anim::kWork, 40);
    also_writes(clut_anim::kClut + 2 * 0x40, 2 * 2);
  }
};

TEST_F(St1dClutTest, TheStepGoesOnJumpsAndHoldsOrEndsTheLastEntry) { check_step(kCopy); }

TEST_F(St1dClutTest, TheSlotBlendsEveryFrameOrCopiesOncePerEntry) {
  // The check's first call is slot 2's blend, a third of the way: its two
  // colours 0xC8C9 and 0xA94A (the check's own worked values).
  expect_effect(clut_anim::kClut + 2 * 0x40, 4, {{0, 2, 0xC8C9}, {2, 2, 0xA94A}});
  check_apply(kCopy);
}

}  // namespace st1d_clut_test

// Stage 13's palette animation at its own addresses and slot table: the
// step through its script and the slot writer's blend and copy.
#include <gtest/gtest.h>

#include "tests/q5_st13/st13_fixture.h"
#include "tests/stage_common/clut_anim_checks.h"

namespace st13_clut_test {

constexpr clut_anim::clut_copy kCopy{"stage 13", 0x80113F8C, 0x80113D98, 0x80118930};

class St13ClutTest : public clut_anim::ClutAnimTest<st13_fixture::St13Test> {
 protected:
  St13ClutTest() {
    // The animation's 40-byte work the checks seed outside the pools, and
    // the two colours of the palette copy that slot 2's blend writes.
    declare_work(clut_anim::kWork, 40);
    also_writes(clut_anim::kClut + 2 * 0x40, 2 * 2);
  }
};

TEST_F(St13ClutTest, TheStepGoesOnJumpsAndHoldsOrEndsTheLastEntry) { check_step(kCopy); }

TEST_F(St13ClutTest, TheSlotBlendsEveryFrameOrCopiesOncePerEntry) {
  // The check's first call, slot 2's blend a third of the way, writes the
  // slot's two colours of the palette copy (9, 6, 18 and 10, 10, 10, bit
  // 15 set); its later calls copy by the main module's routine.
  expect_effect(clut_anim::kClut + 2 * 0x40, 2 * 2, {{0, 2, 0xC8C9}, {2, 2, 0xA94A}});
  check_apply(kCopy);
}

}  // namespace st13_clut_test

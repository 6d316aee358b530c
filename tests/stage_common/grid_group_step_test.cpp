// Stage 05's grid mover group frame: the slot list, the pair tests and the
// target speeds in that order, a count read again after every member, and
// a member the pool could not give.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace grid_group_step_test {

constexpr uint32_t kStep = 0x80129CE4, kSpeedSetAll = 0x8012A778;
constexpr uint32_t kRows = 0x801376EC, kSlots = 0x80138008;
constexpr uint32_t kGroup = 0x800BF118;
constexpr uint32_t kRoutes = 0x80700100, kNodes = 0x80700000;

uint32_t member(uint32_t slot) { return 0x8009CF88 + 268 * slot; }

class GridGroupStepTest : public stage_test::StageLibraryTest {
 protected:
  GridGroupStepTest() : StageLibraryTest({&q5_st05::kModule}) {
    load(&q5_st05::kModule);
    fill(kGroup, 80, 0);
    poke8(kGroup + 3, 1);
  }
  void mover(uint32_t slot, uint32_t number, int16_t z, uint16_t target) {
    const uint32_t w = member(slot);
    fill(w, 268, 0);
    poke8(w + 13, number);
    poke16(w + 20, 100);
    poke16(w + 24, uint16_t(z));
    poke16(w + 68, 200);
    poke16(w + 220, target);
    poke16(w + 224, 0x7FFF);
    poke32(w + 204, kNodes);
    poke32(w + 208, kRoutes);
    poke8(kRoutes + 8 * number + 2, uint8_t(5 + number));
  }
};

TEST_F(GridGroupStepTest, SpeedsFollowThePairTestsAndSkipAMissingMember) {
  poke16(kRows + 8, 3);
  poke8(kGroup + 20, 2);
  poke8(kGroup + 21, 0xFF);  // the pool gave none
  poke8(kGroup + 22, 4);
  mover(2, 0, 0, 300);
  mover(4, 2, -1000, 150);
  call(kStep, kGroup);
  EXPECT_EQ(peek8(kSlots), 2u);
  EXPECT_EQ(peek8(kSlots + 1), 0xFFu);
  EXPECT_EQ(peek8(kSlots + 2), 4u);
  // The follower took the leader's target before the leader's own pass.
  EXPECT_EQ(peek16(member(2) + 220), 150u);
  EXPECT_EQ(peek8(member(2) + 219), 0x02u);
  EXPECT_EQ(peek16(member(4) + 220), 7u * 16);
}

TEST_F(GridGroupStepTest, ACountOfZeroOrBelowSetsNoSpeed) {
  for (int16_t count : {0, -1}) {
    SCOPED_TRACE(count);
    poke16(kRows + 8, uint16_t(count));
    poke8(kSlots, 2);
    mover(2, 0, 0, 300);
    call(kSpeedSetAll, kGroup);
    EXPECT_EQ(peek16(member(2) + 220), 300u);
  }
  poke16(kRows + 8, 1);
  call(kSpeedSetAll, kGroup);
  EXPECT_EQ(peek16(member(2) + 220), 5u * 16);
}

}  // namespace grid_group_step_test

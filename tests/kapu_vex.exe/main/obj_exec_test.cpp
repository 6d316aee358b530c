// Resuming every object at once.
#include <gtest/gtest.h>

#include "src/kapu_vex.exe/main/obj_exec.h"
#include "tests/support/game_harness.h"

namespace obj_exec_test {

namespace {

// Marks a few works as live in several pools, calls Obj_work_run_all once, and checks which run
// bits it set. What makes a work count differs by kind: a presence bit for players, an allocation
// bit or a switched-on first byte for pool works, and a flag in the model's own first byte for
// backgrounds.
constexpr uint32_t kPresence = 0x8009888C;
constexpr uint32_t kPlayer0 = 0x800B51B0, kPlayer1 = 0x800B57A4;
constexpr uint32_t kBgModels = 0x800BBA90;

// Slot n is bit 31 - n % 32 of mask word n / 32, so slot 2 is 0x20000000 and slot 32 is the top
// bit of the second word.
struct pool {
  uint32_t base, size, alloc_mask;
};
constexpr pool kWork960{0x8009F108, 960, 0x800987E8};
constexpr pool kWork268{0x8009CF88, 268, 0x800987CC};
constexpr pool kWork72{0x800A3B40, 72, 0x80098838};
constexpr pool kEveWork{0x800A2D08, 36, 0x800987EC};

class ObjExecTest : public port_test::GameTest {
 protected:
  uint32_t run_bit(uint32_t work) { return peek8(work + 6) & 1; }
  uint32_t record(const pool& p, uint32_t n) { return p.base + p.size * n; }
};

TEST_F(ObjExecTest, RunAllSetsTheRunBitOfPresentAndAllocatedWorksAndSwitchedBackgrounds) {
  poke32(kPresence, 0x40000000);                 // player 1 only
  poke32(kWork960.alloc_mask, 0x20000000);       // slot 2
  poke32(kWork268.alloc_mask, 0);                // none, but slot 5 still switched on
  poke8(record(kWork268, 5), 2);
  poke32(kWork72.alloc_mask + 4, 0x80000000);    // slot 32
  poke32(kEveWork.alloc_mask, 0x00010000);       // slot 15, its last
  // Bit 1 is the background's switch and bit 0 its run bit, so 0x02 becomes 0x03 while 0x00 stays.
  poke8(kBgModels + 56 * 3, 0x02);
  poke8(kBgModels + 56 * 4, 0x00);
  poke8(kPlayer1 + 6, 0x02);

  kapu::Obj_work_run_all(m());

  EXPECT_EQ(run_bit(kPlayer0), 0u);
  EXPECT_EQ(peek8(kPlayer1 + 6), 0x03u) << "other bits stay";
  EXPECT_EQ(run_bit(record(kWork960, 2)), 1u);
  EXPECT_EQ(run_bit(record(kWork960, 1)), 0u);
  EXPECT_EQ(run_bit(record(kWork268, 5)), 1u);
  EXPECT_EQ(run_bit(record(kWork268, 4)), 0u);
  EXPECT_EQ(run_bit(record(kWork72, 32)), 1u);
  EXPECT_EQ(run_bit(record(kWork72, 0)), 0u);
  EXPECT_EQ(run_bit(record(kEveWork, 15)), 1u);
  EXPECT_EQ(peek8(kBgModels + 56 * 3), 0x03u);
  EXPECT_EQ(peek8(kBgModels + 56 * 4), 0x00u);
}

}  // namespace

}  // namespace obj_exec_test

// The stage tests' object pools: every slot free and holding what its last
// work left, so that an allocation hands out a work whose fields beyond
// the allocator's header are not 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace stage_pools_test {
namespace {

class StagePoolsTest : public port_test::StageLibraryTest {
 protected:
  StagePoolsTest() : StageLibraryTest({&q5_st05::kModule}) {}
};

// The allocators of the 960-, 268- and 72-byte works on the filled pools:
// the first slot, its mask bit, class and subtype 0, run flags 3, the words
// +8..+19 (and +116..+123 for the large works) cleared, the rest as the
// slot held it.
TEST_F(StagePoolsTest, AllocatorsHandOutWorksThatKeepWhatTheSlotHeld) {
  const struct {
    uint32_t allocate, base, size, mask, slot_id;
    bool large;
  } pools[] = {
      {0x80031418, 0x8009F108, 960, 0x800987E8, 32, true},
      {0x80031518, 0x8009CF88, 268, 0x800987CC, 96, true},
      {0x80031618, 0x800A3B40, 72, 0x80098838, 128, false},
      {0x800316BC, 0x800A2D08, 36, 0x800987EC, 192, false},
      {0x80031734, 0x800BF118, 80, 0x800989CC, 224, false},
  };
  for (const auto& p : pools) {
    SCOPED_TRACE(p.slot_id);
    EXPECT_EQ(peek32(p.mask), 0u) << "every slot free";
    EXPECT_EQ(peek8(p.base + p.size + 1), p.slot_id + 1) << "slot 1's id";
    EXPECT_EQ(peek8(p.base + p.size), 0u) << "slot 1's flags";
    also_writes(p.mask, 4);  // the pool's allocation mask
    expect_effect(p.mask, 4, {{0, 4, 0x80000000}});  // slot 0 taken
    EXPECT_EQ(call(p.allocate), p.base);
    EXPECT_EQ(peek32(p.mask), 0x80000000u);
    std::vector<field_value> header = {{0, 1, 0},  {1, 1, p.slot_id}, {2, 2, 0},
                                       {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (p.large) {
      header.push_back({116, 4, 0});
      header.push_back({120, 4, 0});
    }
    EXPECT_TRUE(pattern_except(p.base, p.size, header));
  }
  // A field past the header reads as the slot left it.
  EXPECT_EQ(peek8(0x8009F108 + 20), 0x45u);
}

}  // namespace
}  // namespace stage_pools_test

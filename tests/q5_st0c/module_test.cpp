// The forest's module as the game finds it: its data segment and layout in
// its private area, its entries in its window, and calls that it does not
// take (below its first entry, or with another stage's image loaded).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st0c/st0c_fixture.h"

namespace module_test {

using st0c_fixture::St0cTest;

TEST_F(St0cTest, DataSegmentHoldsTheEffectSizesAndColoursAndTheStackLiesAbove) {
  EXPECT_EQ(bytes(0x80820000, 8), (std::vector<uint8_t>{0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0, 0}));
  EXPECT_EQ(words(0x80820008, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
  module_instance* inst = overlay(&q5_st0c::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80820020u) << "the stack starts above the 20 bytes";
  EXPECT_EQ(inst->globals[2], 0x80820014u) << "the data's end";
}

TEST_F(St0cTest, EntriesLieInTheWindowOnceAndTheModuleEndsPastTheLast) {
  const port::fn_entry* rows = q5_st0c::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st0c::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    EXPECT_GE(a, 0x8010012Cu) << std::hex << a;
    EXPECT_LE(a, 0x8010BE64u) << std::hex << a;
    EXPECT_TRUE(seen.insert(a).second) << std::hex << a;
  }
  for (uint32_t a : {0x8010012Cu, 0x80100168u, 0x80100C18u, 0x80100E34u, 0x801019A8u})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  EXPECT_EQ(overlay_descriptor(overlay_index("q5_st0c"))->end_address, 0x8010BE68u);
}

TEST_F(St0cTest, BelowTheFirstEntryOrUnderAnotherStagesImageTheInterpreterRuns) {
  address_calls.clear();
  expect_calls({{0x80100000u, {}}});  // answered outside the module
  call(0x80100000u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100000u});
  // Another stage's overlay at the same address: the room start-up's address
  // is not run by this module.
  const std::array<uint32_t, 16> other = image_words(0x0E0E);
  for (uint32_t i = 0; i < other.size(); ++i) poke32(0x80100000 + 4 * i, other[i]);
  address_calls.clear();
  expect_calls({{0x80100C18u, {}}});
  call(0x80100C18u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100C18u});
}

}  // namespace module_test

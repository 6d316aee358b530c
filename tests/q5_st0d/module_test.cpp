// The harbour's module as the game finds it: no data segment, its layout
// at its area, its entries in its window, and calls that it does not take.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st0d/st0d_fixture.h"

namespace module_test {

using st0d_fixture::St0dTest;

TEST_F(St0dTest, NoDataSegmentAndTheStackAtTheArea) {
  EXPECT_EQ(q5_st0d::kModule.segment_count, 0u);
  module_instance* inst = overlay(&q5_st0d::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80840000u);
}

TEST_F(St0dTest, EntriesLieInTheWindowOnceAndTheModuleEndsPastTheLast) {
  const port::fn_entry* rows = q5_st0d::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st0d::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    EXPECT_GE(a, 0x80100184u) << std::hex << a;
    EXPECT_LE(a, 0x8010BB48u) << std::hex << a;
    EXPECT_TRUE(seen.insert(a).second) << std::hex << a;
  }
  for (uint32_t a : {0x80100184u, 0x801001ECu, 0x80100358u, 0x801003A4u, 0x80100DB4u, 0x80101E04u})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  EXPECT_EQ(overlay_descriptor(overlay_index("q5_st0d"))->end_address, 0x8010BB4Cu);
}

TEST_F(St0dTest, BelowTheFirstEntryOrUnderAnotherStagesImageTheInterpreterRuns) {
  address_calls.clear();
  expect_calls({{0x80100000u}});  // the interpreter runs the guest code there
  call(0x80100000u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100000u});
  const std::array<uint32_t, 16> other = image_words(0x0C0C);
  for (uint32_t i = 0; i < other.size(); ++i) poke32(0x80100000 + 4 * i, other[i]);
  address_calls.clear();
  expect_calls({{0x801001ECu}});  // the interpreter runs the guest code there
  call(0x801001ECu);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801001ECu});
}

}  // namespace module_test

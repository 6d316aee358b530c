// The museum module as the game finds it: no data of its own, and its
// entries inside the stage's code.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/q5_st1c/st1c_fixture.h"

namespace st1c_module_test {

using st1c_fixture::St1cTest;

TEST_F(St1cTest, ModuleHasNoDataSegmentAndItsGlobalsAtTheRegionsBase) {
  EXPECT_EQ(q5_st1c::kModule.segment_count, 0u);
  module_instance* inst = overlay(&q5_st1c::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80A20000u);
  EXPECT_EQ(inst->globals[1], 0x80A20000u);
}

TEST_F(St1cTest, EveryEntryLiesInsideTheStagesCodeOnce) {
  const port::fn_entry* rows = q5_st1c::kModule.table.sorted();
  uint32_t last = 0;
  for (size_t i = 0; i < q5_st1c::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    EXPECT_GE(a, 0x8010001Cu) << std::hex << a;
    EXPECT_LT(a, 0x801034CCu) << std::hex << a;
    EXPECT_LT(last, a) << "one row per address";
    last = a;
  }
  EXPECT_EQ(port::module_entry_end(&q5_st1c::kModule), 0x801034CCu);
}

}  // namespace st1c_module_test

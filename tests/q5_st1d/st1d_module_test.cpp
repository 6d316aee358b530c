// The stage 1D module as the game finds it: its 44 bytes of private data,
// the layout globals past them, and its entries inside the stage's code.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_module_test {

using st1d_fixture::St1dTest;

TEST_F(St1dTest, PrivateAreaHoldsTheDoneFlagsSizesAndPolygonWords) {
  EXPECT_EQ(words(0x80A40000, 6), (std::vector<uint32_t>{102, 103, 104, 102, 103, 104}));
  EXPECT_EQ(bytes(0x80A40018, 8), (std::vector<uint8_t>{32, 32, 8, 8, 8, 2, 0, 0}));
  EXPECT_EQ(words(0x80A40020, 3),
            (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
  module_instance* inst = overlay(&q5_st1d::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80A4002Cu) << "the stack starts past the data";
  EXPECT_EQ(inst->globals[1], 0x80A4002Cu);
  EXPECT_EQ(q5_st1d::kModule.import_count, 79u) << "the routines of the main module it calls";
}

TEST_F(St1dTest, EveryEntryLiesInsideTheStagesCodeOnce) {
  const port::fn_entry* rows = q5_st1d::kModule.table.sorted();
  uint32_t last = 0;
  for (size_t i = 0; i < q5_st1d::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    EXPECT_GE(a, 0x80100288u) << std::hex << a;
    EXPECT_LT(a, 0x80113CFCu) << std::hex << a;
    EXPECT_LT(last, a) << "one row per address";
    last = a;
  }
}

}  // namespace st1d_module_test

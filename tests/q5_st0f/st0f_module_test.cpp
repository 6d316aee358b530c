// The stage 0F module as the game finds it: no data segment, its entries
// in the stage's code once, answering only at their starts, and no answer
// while another stage's code is loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0f/st0f_fixture.h"

namespace st0f_module_test {

using st0f_fixture::St0fTest;

TEST_F(St0fTest, EntriesLieInTheStagesCodeOnceAndTheLayoutIsTheRegion) {
  const port::fn_entry* rows = q5_st0f::kModule.table.sorted();
  uint32_t last = 0;
  for (size_t i = 0; i < q5_st0f::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    EXPECT_GE(a, 0x80100000u) << std::hex << a;
    EXPECT_LT(a, 0x801047DCu) << std::hex << a;
    EXPECT_LT(last, a) << "one row per address";
    last = a;
  }
  EXPECT_EQ(q5_st0f::kModule.table.size(), 127u);
  EXPECT_EQ(last, 0x801047D8u);
  module_instance* inst = overlay(&q5_st0f::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80880000u);
  EXPECT_EQ(q5_st0f::kModule.import_count, 33u) << "the routines of the main module it calls";
  expect_calls({{0x801047DC, {}}});  // no entry: the call goes out by address
  call(0x801047D8 + 4);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801047DC});
}

TEST_F(St0fTest, AnotherStagesCodeAtTheSlotReachesNoEntry) {
  const auto other = image_words(1000);
  for (uint32_t i = 0; i < 16; ++i) poke32(0x80100000 + 4 * i, other[i]);
  set_flag(511, false);
  expect_calls({{0x80100F54, {st0f_fixture::kRoomWork}}});  // no entry of this code: by address
  call(0x80100F54, st0f_fixture::kRoomWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100F54});
  EXPECT_FALSE(flag(511));
}

}  // namespace st0f_module_test

// Stage 11's module: its data segment (the same bytes as stage 10's) at
// the start of its region, the layout past it, and its entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_module_test {

using st11_fixture::St11Test;

TEST_F(St11Test, DataSegmentOpensTheRegionAndTheLayoutFollowsIt) {
  const uint8_t sizes[] = {32, 32, 8, 8, 8, 2, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(0x808C0000 + i), sizes[i]) << i;
  EXPECT_EQ(peek32(0x808C0008), 0x2E000080u);
  EXPECT_EQ(peek32(0x808C000C), 0x2E008000u);
  EXPECT_EQ(peek32(0x808C0010), 0x2E008080u);
  // The flag models' texture words: polygon 0 word 0 subtype 0, polygon 3
  // word 1 subtype 3 (the segment's last word).
  EXPECT_EQ(peek32(0x808C0014), 0xB7D0B7E7u);
  EXPECT_EQ(peek32(0x808C0090), 0x9FFF9FE8u);
  module_instance* inst = overlay(&q5_st11::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x808C00A0u);
  EXPECT_EQ(inst->globals[1], 0x808C0094u);
}

TEST_F(St11Test, RoomRoutinesAreEntriesAndTheirInsidesAreNot) {
  record({"func_8001DF10", "func_8001EB98"});
  for (uint32_t entry : {0x80100370u, 0x801003C4u, 0x80100578u}) {
    address_calls.clear();
    poke8(st11_fixture::kRoomStep, 1);
    // With the step past 0 the triggers do nothing; the cast set-up still
    // ends the room's phase.
    if (entry == 0x80100578u)
      expect_calls({{"Sce_flag_on", {511}}});
    else
      expect_calls({});
    expect_effect(st11_fixture::kRoomWork, {});
    call(entry, st11_fixture::kRoomWork);
    EXPECT_TRUE(called().empty()) << std::hex << entry;
    expect_calls({{entry + 4, {st11_fixture::kRoomWork}}});  // not an entry: reached by address
    call(entry + 4, st11_fixture::kRoomWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{entry + 4});
  }
}

}  // namespace st11_module_test

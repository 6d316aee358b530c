// Stage 10's module, this share: its layout, the grunt's damage entry that
// reports 1, and the stage 05 flag routine that sets nothing here.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st10/st10_fixture.h"

namespace st10_module_test {

using st10_fixture::St10Test;

TEST_F(St10Test, LayoutLeavesRoomForTheDataSegment) {
  module_instance* inst = overlay(&q5_st10::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x808A00A0u);
  EXPECT_EQ(inst->globals[1], 0x808A0094u);
  // 4 bytes into a routine nothing answers.
  call(0x80100ADC + 4);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100AE0});
}

TEST_F(St10Test, StationFlagOnlyInStage05Room01) {
  const struct {
    uint16_t stage_room;
    uint32_t station, offset;
    bool sets;
  } cases[] = {{0x0010, 1, 2, false}, {0x0110, 1, 2, false}, {0x0105, 1, 2, true},
               {0x0005, 1, 2, false}};
  for (const auto& c : cases) {
    set_flag(1665 + 6, false);
    poke16(0x800C1B60, c.stage_room);
    call(0x8010CBD0, c.station, c.offset);
    EXPECT_EQ(flag(1671), c.sets) << std::hex << c.stage_room;
  }
}

TEST_F(St10Test, GruntDamageEntryReportsOne) {
  record({"Sound_call2", "func_800341BC", "func_8003648C", "func_800322A8", "func_80031824"});
  const uint32_t work = 0x801A0000;
  fill(work, 960, 0);
  EXPECT_EQ(call(0x801020E0, work), 1u);
}

}  // namespace st10_module_test

// Stage 10's module, this share: its layout, the grunt's damage entry that
// reports 1, the stage 05 flag routine that sets nothing here, and the
// roamers' vanish and shared camera point.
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

// A flying roamer whose move takes it off the map grid is released in its
// own frame and steps no animation; inside the grid it moves on and
// animates. Two talking roamers share the one talk camera point.
TEST_F(St10Test, RoamerLeavingTheGridIsReleasedAndEndsItsFrame) {
  const uint32_t work = 0x801A0000;
  record({"func_8002FEA4", "func_80031824", "func_80032488", "func_8004B414"});
  answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
  for (uint32_t outside : {1u, 0u}) {
    import_calls.clear();
    answer_import("func_80048DAC", [outside](const port_test::import_call&) { return outside; });
    fill(work, 960, 0);
    poke16(work + 22, uint16_t(-100));
    call(0x80106074, work);
    EXPECT_EQ(calls_of("func_80031824").size(), outside) << outside;
    EXPECT_EQ(calls_of("func_80032488").size(), 1 - outside) << outside;
    EXPECT_EQ(calls_of("func_8004B414").size(), 1 - outside) << outside;
  }
}

TEST_F(St10Test, TwoTalkingRoamersShareOneCameraPoint) {
  record({"func_80039FAC"});
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 64u; });
  answer_import("ratan2", [](const port_test::import_call&) { return 0u; });
  for (uint32_t work : {0x801A0000u, 0x801A1000u}) {
    poke16(work + 384, uint16_t(work >> 8));
    poke16(work + 386, 100);
    poke16(work + 388, 7);
    poke32(0x800B5334, work);
    EXPECT_EQ(call(0x80105CCC, work), 1u);
    EXPECT_EQ(peek32(0x80114A94), (work >> 8) & 0xFFFF);
    EXPECT_EQ(peek_s32(0x80114A98), 100 - 32);
    EXPECT_EQ(peek32(0x80114A9C), 7u);
  }
  EXPECT_EQ(args_of("func_80039FAC"), (std::vector<uint32_t>{0x80114A94, 0x80114A94}));
}

}  // namespace st10_module_test

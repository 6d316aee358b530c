// The ruin of stage 14's placement by area: the control's start takes the
// room list from the stage table's word for stage 20 and clears flag 1545;
// an area list that starts with 255 places nothing; a placed area's active
// list ends with its marker inside the stage's list space.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_place_test {

using st14_fixture::kRoomByte;
using st14_fixture::St14Test;

constexpr uint32_t kDispatch = 0x80101198, kCtrl = 0x801011D4, kList = 0x8010178C;
constexpr uint32_t kModes = 0x80115414, kStageTable = 0x80115420;
constexpr uint32_t kActive = 0x80116260, kActiveEnd = 0x801162E4;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kCtrlWork = 0x80180000;
constexpr uint32_t kRooms = 0x80180100, kAreas = 0x80180200, kAreaList = 0x80180400;
constexpr uint32_t kWork960 = 0x8009F108;

class St14PlaceTest : public St14Test {
 protected:
  St14PlaceTest() {
    // The control's 80-byte work, and its work area in the stage data: the
    // four saved pool masks and the active list.
    declare_work(kCtrlWork, 80);
    also_writes(0x80116250, 16);
    also_writes(kActive, kActiveEnd - kActive);
    allocated(kCtrlWork, 80);
    poke8(kStageByte, 20);
    poke8(kRoomByte, 2);
    poke32(kRooms + 8, kAreas);
    // One area: id 7, cells 0..1 by 0..1, then the end.
    put_words(kAreas, {0x00070170, 0x02020000, kAreaList});
    poke16(kAreas + 12, 0xFFFF);
    poke16(kPlayerX, 100);
    poke16(kPlayerZ, 100);
    for (uint32_t n = 0; n < 16; ++n) poke8(kWork960 + 960 * n + 1, 32 + n);
    poke32(0x800987E8, 0);
    fill_pattern(kActive, 0x86);  // the active list as an earlier room left it
  }
};

// The word 80 bytes into the stage table (stage 20) names the rooms; the
// active list is emptied and flag 1545 cleared; the area is entered.
TEST_F(St14PlaceTest, StartTakesStage20sWordAndClearsFlag1545) {
  poke32(kStageTable, 0x80190000);  // stage 0's word: never read
  poke32(kStageTable + 80, kRooms);
  set_flag(1545, true);
  expect_calls({{"Sce_flag_off", {1545}}});
  // Flags 1, no area current, the rooms' area list, and the first watch
  // step enters area 7: spawn next, with its record.
  expect_effect(kCtrlWork, {{0, 1, 1}, {8, 1, 2}, {20, 4, kAreas}, {24, 4, kAreas}, {28, 2, 0xFFFF}});
  expect_effect(kActive, kActiveEnd - kActive, {{0, 2, 0xFFFF}});  // the active list emptied
  call(kCtrl, kCtrlWork);
  EXPECT_EQ(peek32(kCtrlWork + 20), kAreas);
  EXPECT_FALSE(flag(1545));
  EXPECT_EQ(peek16(kActive), 0xFFFFu);
  EXPECT_EQ(peek8(kCtrlWork + 8), 2u) << "the area entered: its spawn next";
  EXPECT_EQ(peek32(kCtrlWork + 24), kAreas);
}

TEST_F(St14PlaceTest, AListStartingWith255PlacesNothing) {
  poke32(kStageTable + 80, kRooms);
  poke8(kAreaList, 255);
  put_words(kModes, {kCtrl, 0x801012CC, kList});
  expect_calls({{kCtrl, {kCtrlWork}}});
  // Flags 1, no area current, the rooms' area list, and the first watch
  // step enters area 7: spawn next, with its record.
  expect_effect(kCtrlWork, {{0, 1, 1}, {8, 1, 2}, {20, 4, kAreas}, {24, 4, kAreas}, {28, 2, 0xFFFF}});
  expect_effect(kActive, kActiveEnd - kActive, {{0, 2, 0xFFFF}});  // the active list emptied
  call(kDispatch, kCtrlWork);
  expect_calls({{kList, {kCtrlWork}}});
  // Back to watching with area 7 current (the record's low byte 0x70);
  // the active list only its end.
  expect_effect(kCtrlWork, {{8, 1, 1}, {28, 1, 7}, {29, 1, 0x70}});
  expect_effect(kActive, kActiveEnd - kActive, {{0, 2, 0xFFFF}});
  call(kDispatch, kCtrlWork);
  EXPECT_EQ(peek8(kActive + 1), 255u);
  EXPECT_EQ(peek32(0x800987E8), 0u);
  EXPECT_EQ(peek8(kCtrlWork + 8), 1u);
  EXPECT_EQ(peek8(kCtrlWork + 28), 7u);
}

// Three 960-byte records: three entries and the end marker, all inside
// the 132 bytes before the lift device's spark words.
TEST_F(St14PlaceTest, APlacedAreasListEndsInsideItsSpace) {
  poke32(kStageTable + 80, kRooms);
  // Alive, the 960-byte pool, class 7; routine 2, byte 3, facing 0x40;
  // parameter 0x11220000 + i; at (100 + i, -50, 300), fourth halfword
  // 0x1234; flag 1700 + i.
  for (uint32_t i = 0; i < 3; ++i)
    put_words(kAreaList + 24 * i, {0x00072001, 0x40990302, 0x11220000 + i, uint32_t(100 + i) | 0xFFCEu << 16,
                                   300 | 0x1234u << 16, 1700 + i});
  poke8(kAreaList + 72, 255);
  poke32(kCtrlWork + 24, kAreas);
  poke16(kCtrlWork + 28, 0xFFFF);
  poke8(kCtrlWork + 8, 2);
  // Each record's flag is tested and a 960-byte work taken for it.
  expect_calls({{"Sce_flag_test", {1700}}, {"func_80031418", {}},
                {"Sce_flag_test", {1701}}, {"func_80031418", {}},
                {"Sce_flag_test", {1702}}, {"func_80031418", {}}});
  expect_effect(kCtrlWork, {{8, 1, 1}, {28, 1, 7}, {29, 1, 0x70}});
  // Each work as its allocator hands it out, filled from its record: the
  // bytes +0, +2..+5, the parameter, the position vector and the previous
  // one, both 16.16 forms, the angles and the previous ones (facing x 16).
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t x = 100 + i;
    std::vector<field_value> w{{0, 1, 1}, {2, 1, 7}, {3, 1, 0}, {4, 1, 2}, {5, 1, 3}, {6, 1, 3}, {7, 1, 0},
                               {8, 4, 0}, {12, 4, 0x11220000 + i}, {16, 4, 0}, {116, 4, 0}, {120, 4, 0}};
    for (uint32_t base : {20u, 44u})
      w.insert(w.end(), {{base, 2, x}, {base + 2, 2, 0xFFCE}, {base + 4, 2, 300}, {base + 6, 2, 0x1234}});
    for (uint32_t base : {28u, 52u})
      w.insert(w.end(), {{base, 4, x << 16}, {base + 4, 4, 0xFFCE0000}, {base + 8, 4, 300u << 16}});
    for (uint32_t base : {84u, 92u}) w.insert(w.end(), {{base, 2, 0}, {base + 2, 2, 0x400}, {base + 4, 2, 0}});
    expect_effect(kWork960 + 960 * i, w);
  }
  // The active list: {record, slot id} of each, then the end.
  expect_effect(kActive, kActiveEnd - kActive,
                {{0, 1, 0}, {1, 1, 32}, {2, 1, 1}, {3, 1, 33}, {4, 1, 2}, {5, 1, 34}, {6, 2, 0xFFFF}});
  call(kList, kCtrlWork);
  EXPECT_EQ(bytes(kActive, 8), (std::vector<uint8_t>{0, 32, 1, 33, 2, 34, 0xFF, 0xFF}));
  EXPECT_EQ(peek8(kActiveEnd), pattern_at(kActiveEnd - kActive));
  EXPECT_EQ(peek8(kActive + 8), pattern_at(8));
}

}  // namespace st14_place_test

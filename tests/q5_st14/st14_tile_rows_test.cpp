// Stage 14's copies of the turning tile's show and come-back modes, at their
// own entries on an 80-byte work filled with a pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_tile_rows_test {

using st14_fixture::St14Test;
using std::vector;

// Slot 7 of 80-byte works, at 0x800BF348.
constexpr uint32_t kTile = 0x800BF118 + 80 * 7;

class St14TileRowsTest : public St14Test {
 protected:
  St14TileRowsTest() {
    record({"RotMatrixY", "Sound_call2", "Sce_flag_on", "Sce_flag_off"});
    // The step 29 is odd, so no two of the 80 bytes are alike and a stray write or copy is likely
    // to show.
    for (uint32_t i = 0; i < 80; ++i) poke8(kTile + i, uint8_t(0x4D + 29 * i));
  }
  static uint8_t pat(uint32_t i) { return uint8_t(0x4D + 29 * i); }
};

TEST_F(St14TileRowsTest, ShowDrawsTheTileAndMovesToMode1) {
  // Bit 1 starts clear; the expected 0x43 is 0x41 with that bit added and bits 0 and 6 kept.
  poke8(kTile, 0x41);
  poke8(kTile + 8, 0);
  expect_calls({});
  expect_effect(kTile, {{0, 1, 0x43}, {8, 1, 1}});
  call(0x801047EC, kTile);
  EXPECT_EQ(peek8(kTile), 0x43u);
  EXPECT_EQ(peek8(kTile + 8), 1u);
  // Still 0x52 from the pattern, so the step to mode 1 must be a byte write; a halfword at +8
  // would spill into +9.
  EXPECT_EQ(peek8(kTile + 9), pat(9));
  EXPECT_TRUE(import_calls.empty());
}

TEST_F(St14TileRowsTest, AwayTileComesBackOnceFlag1969Clears) {
  set_flag(1968);
  set_flag(1969);
  poke8(kTile, 0x41);
  poke8(kTile + 8, 3);
  // Quarter turns: 3 becomes the angle 3 << 10 = 3072 of 4096 in the RotMatrixY call below.
  poke8(kTile + 12, 3);
  expect_calls({{"Sce_flag_test", {1968}}, {"Sce_flag_test", {1969}}});
  expect_effect(kTile, {});
  call(0x80104940, kTile);  // waiting
  EXPECT_EQ(peek8(kTile + 8), 3u);
  EXPECT_EQ(peek8(kTile), 0x41u);
  EXPECT_TRUE(calls_of("RotMatrixY").empty());

  // Flag 1968 stays set and the tile is still in state 3, so clearing 1969 alone makes the
  // difference.
  set_flag(1969, false);
  expect_calls({{"Sce_flag_test", {1968}},
                {"Sce_flag_test", {1969}},
                {"RotMatrixY", {3u << 10, kTile + 24}},
                {"Sce_flag_on", {1970}},
                {"Sound_call2", {262, kTile + 56}}});
  // Count 16, the next state, shown; the matrix the unit one with x scale 0.
  expect_effect(kTile, {{0, 1, 0x43}, {8, 1, 4}, {11, 1, 16},
                        {24, 2, 0}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
                        {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}});
  call(0x80104940, kTile);
  EXPECT_EQ(peek8(kTile + 11), 16u);
  EXPECT_EQ(peek8(kTile + 8), 4u);
  EXPECT_EQ(peek8(kTile), 0x43u);
  EXPECT_EQ(peek16(kTile + 24), 0u);  // x scale 0
  EXPECT_EQ(peek16(kTile + 32), 4096u);
  EXPECT_EQ(peek16(kTile + 40), 4096u);
  // The calls were not cleared after the waiting step, so this count spans both.
  ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 3u << 10);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[1], kTile + 24);
  EXPECT_EQ(args_of("Sce_flag_on"), vector<uint32_t>{1970});
  EXPECT_EQ(args_of("Sound_call2"), vector<uint32_t>{262});
  EXPECT_EQ(args_of("Sound_call2", 1), vector<uint32_t>{kTile + 56});
  EXPECT_TRUE(calls_of("Sce_flag_off").empty());
}

}  // namespace st14_tile_rows_test

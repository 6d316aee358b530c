// Stage 11's pick-up items on the stage's own tables: a sprite item takes
// stage 0x11's texture record and its kind's cell, the check-zone record
// goes into +16, and the class routine clears the hit word after the state.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_pickup_test {

constexpr uint32_t kClassRoutine = 0x801089BC;
constexpr uint32_t kInit = 0x80108A08;
constexpr uint32_t kStates = 0x8010E178;
constexpr uint32_t kTextures = 0x8010E1F0;
constexpr uint32_t kCells = 0x8010E210;
constexpr uint32_t kCheckZone = 0x8010E184;
constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kElsewhere = 0x801E0100;

class St11PickupTest : public st11_fixture::St11Test {
 protected:
  St11PickupTest() {
    record({"func_8002F9C4", "func_80031A4C", "func_800341BC", "RotMatrixX", "ScaleMatrix"});
    // Stage 0x10's record, then 0x11's, then the end.
    const uint8_t records[3][8] = {{0x10, 3, 3, 3, 0, 0, 0, 0},
                                   {0x11, 1, 2, 0x0F, 0xE0, 0x01, 0xF0, 0x01},
                                   {0x80, 0, 0, 0, 0, 0, 0, 0}};
    for (uint32_t e = 0; e < 3; ++e)
      for (uint32_t i = 0; i < 8; ++i) poke8(kTextures + 8 * e + i, records[e][i]);
    const uint8_t cell[4] = {0x40, 0x80, 24, 32};
    for (uint32_t i = 0; i < 4; ++i) poke8(kCells + 4 + i, cell[i]);
    poke8(kStage, 0x11);
    // The item as its placement leaves it over what its slot held: the
    // allocator's header, alive, kind 1, at (100, -30, 700).
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork + 0, 0x01);
    poke8(kWork + 3, 1);
    poke16(kWork + 56, 100);
    poke16(kWork + 58, uint32_t(-30));
    poke16(kWork + 60, 700);
  }
};

TEST_F(St11PickupTest, ASpriteItemTakesTheStagesRecordAndItsKindsCell) {
  expect_calls({});
  // Shown and a sprite (0x2A); kind 1's cell, drawn at its place, grey;
  // the texture word from stage 0x11's record.
  expect_effect(kWork, {{0, 1, 0x2B}, {8, 1, 1}, {16, 4, kCheckZone}, {20, 4, 0x7C1E00CF},
                        {24, 4, 0x808080}, {28, 2, 100}, {30, 2, 0xFFE2}, {32, 2, 700},
                        {34, 1, 0x40}, {35, 1, 0x80}, {36, 2, 24}, {38, 2, 32},
                        {72, 4, 0}, {76, 4, 0}});
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 20), 0x7C1E00CFu);
  EXPECT_EQ(peek8(kWork + 34), 0x40u);
  EXPECT_EQ(peek8(kWork + 35), 0x80u);
  EXPECT_EQ(peek16(kWork + 36), 24u);
  EXPECT_EQ(peek16(kWork + 38), 32u);
  EXPECT_EQ(peek32(kWork + 16), kCheckZone);
}

TEST_F(St11PickupTest, TheClassRoutineRunsTheStateThenClearsTheHitWord) {
  poke8(kWork + 8, 2);
  poke32(kStates + 8, kElsewhere);
  poke32(kWork + 72, 0x08000005);
  expect_calls({{kElsewhere, {kWork}}});
  expect_effect(kWork, {{72, 4, 0}});
  call(kClassRoutine, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(peek32(kWork + 72), 0u);
}

}  // namespace st11_pickup_test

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
    fill(kWork, 80, 0);
    poke8(kWork + 0, 0x01);
    poke8(kWork + 3, 1);
    poke16(kWork + 56, 100);
    poke16(kWork + 58, uint32_t(-30));
    poke16(kWork + 60, 700);
  }
};

TEST_F(St11PickupTest, ASpriteItemTakesTheStagesRecordAndItsKindsCell) {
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
  call(kClassRoutine, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(peek32(kWork + 72), 0u);
}

}  // namespace st11_pickup_test

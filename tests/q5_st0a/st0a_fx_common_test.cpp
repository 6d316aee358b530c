// Stage 0A's copy of the common sprite effect: the set-up and the
// brightening read the module's own private data block, and the two
// dispatchers read the stage's tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_fx_common_test {

constexpr uint32_t kDispatch = 0x80113D54;
constexpr uint32_t kSetup = 0x80113D90;
constexpr uint32_t kBrighten = 0x80114084;
constexpr uint32_t kBySubtype = 0x8011422C;
constexpr uint32_t kStates = 0x80116580;
constexpr uint32_t kSubtypes = 0x80116594;
constexpr uint32_t kWork = 0x800A3B40;
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aFxCommonTest : public port_test::StageLibraryTest {
 protected:
  St0aFxCommonTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    fill(kWork, 72, 0);
    poke8(kWork, 1);
  }
};

// A ring of parameter 0 or 1 starts at 32 and grows by 8, one of parameter
// 2 at 8 by 2; a brightening spot of parameter 0, 1, 2 starts red, green
// or yellow at 0x80.
TEST_F(St0aFxCommonTest, TheCopyReadsTheStagesPrivateBlock) {
  struct ring_case {
    uint32_t n, size, growth;
  };
  for (const ring_case& c : {ring_case{0, 32, 8}, ring_case{1, 32, 8}, ring_case{2, 8, 2}}) {
    SCOPED_TRACE(c.n);
    fill_pattern(kWork, 72);
    poke8(kWork, 1);
    poke8(kWork + 3, 3);
    poke8(kWork + 12, c.n);
    // Subtype 3: drawn and 0x22 over the entry flags, its sprite words,
    // state 4 with behaviour 12 (the rest of the word +8 cleared), the
    // growth and the start size from the private block.
    expect_calls({});
    expect_effect(kWork, {{0, 1, 0x23},
                          {8, 4, 0x0C04},
                          {12, 1, c.growth},
                          {20, 4, 0x3D48002E},
                          {24, 4, 0x2E808080},
                          {34, 2, 0x60E0},
                          {36, 2, c.size},
                          {38, 2, 0}});
    call(kSetup, kWork);
    EXPECT_EQ(peek16(kWork + 36), c.size);
    EXPECT_EQ(peek8(kWork + 12), c.growth);
    EXPECT_EQ(peek8(kWork + 8), 4u);
  }
  struct spot_case {
    uint32_t n, colour;
  };
  for (const spot_case& c : {spot_case{0, 0x2E000080}, spot_case{1, 0x2E008000},
                             spot_case{2, 0x2E008080}}) {
    SCOPED_TRACE(c.n);
    fill_pattern(kWork, 72);
    poke8(kWork, 1);
    poke8(kWork + 9, 0);
    poke16(kWork + 36, 0);
    poke8(kWork + 12, c.n);
    // The start, then its first brightening: size 6, the colour one step on.
    const uint32_t step = c.n == 0 ? 8 : c.n == 1 ? 0x800 : 0x808;
    expect_calls({});
    expect_effect(kWork, {{9, 1, 1}, {24, 4, c.colour + step}, {36, 2, 6}, {38, 2, step}});
    call(kBrighten, kWork);
    EXPECT_EQ(peek16(kWork + 36), 6u);
    EXPECT_EQ(peek32(kWork + 24) - c.colour, peek16(kWork + 38));
  }
}

// The state dispatcher indexes by +8, the other by the subtype +3.
TEST_F(St0aFxCommonTest, TheDispatchersReadTheStagesTables) {
  poke8(kWork + 8, 2);
  poke8(kWork + 3, 4);
  poke32(kStates + 8, kElsewhere);
  poke32(kSubtypes + 16, kElsewhere + 4);
  expect_calls({{kElsewhere, {kWork}}});
  expect_effect(kWork, {});
  call(kDispatch, kWork);
  expect_calls({{kElsewhere + 4, {kWork}}});
  expect_effect(kWork, {});
  call(kBySubtype, kWork);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(address_calls[1].address, kElsewhere + 4);
}

}  // namespace st0a_fx_common_test

// Stage 00's event props once set up: the class routine hands a set-up prop
// to its subtype's routine, and the scaling prop's grow state widens it a
// percent a frame up to full width, where it goes back to idle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st00_prop_states_test {

constexpr uint32_t kPropMain = 0x80112B9C;
constexpr uint32_t kScaleGrow = 0x80112AF4;
constexpr uint32_t kSubtypeRoutines = 0x8011CAC0;
constexpr uint32_t kStub = 0x801E0000;            // the test's subtype routines
constexpr uint32_t kWork = 0x800A3B40 + 5 * 72;  // slot 5 of the 72-byte pool

class St00PropStatesTest : public port_test::StageLibraryTest {
 protected:
  St00PropStatesTest() : StageLibraryTest({&q5_st00::kModule}) { load(&q5_st00::kModule); }
};

// With +8 set the class routine only calls the routine of the table at
// 0x8011CAC0 for the subtype +3, with the work; the work itself is left
// to that routine.
TEST_F(St00PropStatesTest, ASetUpPropRunsItsSubtypesRoutine) {
  for (uint32_t k = 0; k < 12; ++k) poke32(kSubtypeRoutines + 4 * k, kStub + 16 * k);
  for (uint32_t subtype : {0u, 3u, 8u, 11u})
    for (uint32_t set_up : {1u, 2u, 0xC5u}) {
      SCOPED_TRACE(testing::Message() << "subtype " << subtype << ", +8 " << set_up);
      expect_unchanged(
          kWork, 72,
          [&] {
            poke8(kWork + 3, subtype);
            poke8(kWork + 8, set_up);
          },
          {{kStub + 16 * subtype, {kWork}}}, [&] { call(kPropMain, kWork); });
    }
}

// The grow state: below 100 the width +13 goes up by one; at 100 the
// request +12 and the state +9 are cleared and the width stays.
TEST_F(St00PropStatesTest, TheScalePropGrowsToFullWidthThenIdles) {
  const struct {
    uint8_t width;
    std::vector<port_test::GameTest::field_value> effect;
  } cases[] = {
      {10, {{13, 1, 11}}},
      {55, {{13, 1, 56}}},
      {99, {{13, 1, 100}}},
      {100, {{12, 1, 0}, {9, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.width));
    fill_pattern(kWork, 72);
    poke8(kWork + 9, 2);
    poke8(kWork + 12, 2);
    poke8(kWork + 13, c.width);
    expect_effect(kWork, c.effect);
    expect_calls({});
    call(kScaleGrow, kWork);
  }
}

}  // namespace st00_prop_states_test

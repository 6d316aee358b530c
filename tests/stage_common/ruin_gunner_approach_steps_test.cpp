// The ruins gunner's approach (behaviour 9) in every copy: its first step
// sets the walk up and, with the player far and in range, charges at once;
// on a step past 1 only the angle seen from the player is kept.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace ruin_gunner_approach_steps_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 9;  // slot 9 of the 960-byte pool
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kPlayerFacing = 0x800B5206;

struct copy {
  const char* name;
  const port::module_def* module;
  uint32_t approach;
};
const copy kCopies[] = {{"st00", &q5_st00::kModule, 0x80103B58},
                        {"st09", &q5_st09::kModule, 0x80104D3C},
                        {"st14", &q5_st14::kModule, 0x8010770C},
                        {"st1d", &q5_st1d::kModule, 0x80106E6C}};

class RuinGunnerApproachStepsTest : public port_test::StageLibraryTest {
 protected:
  RuinGunnerApproachStepsTest()
      : StageLibraryTest(
            {&q5_st00::kModule, &q5_st09::kModule, &q5_st14::kModule, &q5_st1d::kModule}) {
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x0300u; });
  }
};

// Every frame first: +878 = the player-to-gunner angle less the player's
// facing. Steps past 1 then stop.
TEST_F(RuinGunnerApproachStepsTest, AStepPastOneOnlyKeepsTheSeenAngle) {
  for (const copy& c : kCopies) {
    load(c.module);
    for (uint32_t step : {2u, 255u}) {
      SCOPED_TRACE(testing::Message() << c.name << " step " << step);
      fill_pattern(kWork, 960);
      poke8(kWork + 9, 9);
      poke8(kWork + 10, step);
      poke16(kPlayerFacing, 0x0100);
      expect_effect(kWork, {{878, 2, 0x0200}});
      expect_calls({{"func_80031198", {kPlayerPos, kWork + 20}}});
      call(c.approach, kWork);
    }
  }
}

// Step 0: animation 1, step 1, +816 = 0; then, with +128 above 0x480000
// and the in-range flag 0x10 of +808 set, the charge: halfword +10 = 0 and
// behaviour 3, nothing more this frame.
TEST_F(RuinGunnerApproachStepsTest, TheFirstStepSetsTheWalkUpAndChargesAFarPlayer) {
  for (const copy& c : kCopies) {
    load(c.module);
    SCOPED_TRACE(c.name);
    fill_pattern(kWork, 960);
    poke8(kWork + 9, 9);
    poke8(kWork + 10, 0);
    poke32(kWork + 128, 0x00480001);
    poke16(kWork + 808, 0x0010);
    poke16(kPlayerFacing, 0x0F00);
    expect_effect(kWork, {{878, 2, 0xF400},
                          {172, 1, 1},
                          {816, 2, 0},
                          {10, 2, 0},
                          {9, 1, 3}});
    expect_calls({{"func_80031198", {kPlayerPos, kWork + 20}}});
    call(c.approach, kWork);
  }
}

}  // namespace ruin_gunner_approach_steps_test

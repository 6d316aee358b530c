// Stage 18's actors on the sub-states and phases their lists give last or
// leave out: the rising actor's fast rise and rest, the spark's phases past
// its rise, and the second walker's sub-states past its circle.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st18_sub_states_test {

constexpr uint32_t kSparkFly = 0x80100318;
constexpr uint32_t kWalkTurnB = 0x80101014;
constexpr uint32_t kRiseSparks = 0x80101A40;
constexpr uint32_t kWork = 0x8009F108 + 960 * 5;  // slot 5 of the 960-byte pool
constexpr uint32_t kSpark = 0x800A3B40 + 72 * 7;  // slot 7 of the 72-byte pool

class St18SubStatesTest : public port_test::StageLibraryTest {
 protected:
  St18SubStatesTest() : StageLibraryTest({&q5_st18::kModule}) { load(&q5_st18::kModule); }
};

// Sub-state 2 raises the actor two units a call (word +32 less 0x20000);
// from 3 on nothing changes.
TEST_F(St18SubStatesTest, TheRisingActorRisesFastInSubStateTwoAndRestsAfter) {
  for (uint32_t y16 : {0x00000000u, 0xFF380000u, 0x0001FFFFu}) {
    SCOPED_TRACE(y16);
    fill_pattern(kWork, 960);
    poke8(kWork + 10, 2);
    poke32(kWork + 32, y16);
    expect_effect(kWork, {{32, 4, y16 - 0x20000}});
    expect_calls({});
    call(kRiseSparks, kWork);
  }
  for (uint32_t sub : {3u, 4u, 255u}) {
    SCOPED_TRACE(sub);
    expect_unchanged(
        kWork, 960, [&] { poke8(kWork + 10, sub); }, {}, [&] { call(kRiseSparks, kWork); });
  }
}

// The spark flies out in phase 0 and rises in phase 1; any other phase
// does nothing.
TEST_F(St18SubStatesTest, TheSparksOtherPhasesDoNothing) {
  for (uint32_t phase : {2u, 3u, 255u}) {
    SCOPED_TRACE(phase);
    expect_unchanged(
        kSpark, 72, [&] { poke8(kSpark + 10, phase); }, {}, [&] { call(kSparkFly, kSpark); });
  }
}

// The second walker past sub-state 2 does nothing but the move every call
// makes: forward 80 along its heading.
TEST_F(St18SubStatesTest, TheSecondWalkerPastItsCircleOnlyMoves) {
  record({"func_8002FEA4"});
  for (uint32_t sub : {3u, 7u, 255u}) {
    SCOPED_TRACE(sub);
    expect_unchanged(
        kWork, 960, [&] { poke8(kWork + 10, sub); }, {{"func_8002FEA4", {kWork, 80, 0, 0}}},
        [&] { call(kWalkTurnB, kWork); });
  }
}

}  // namespace st18_sub_states_test

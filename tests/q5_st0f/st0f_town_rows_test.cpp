// Stage 0F's rows of the town people's pacing, shuttle and wander steps:
// the turn back, the look at a leg's end, the gestures, the shuttle's leg
// from home, the wander's start, circle and turn; the idle steps, the waits,
// the facing rule after a talk and the talk check.
#include <gtest/gtest.h>

#include "src/overlay_modules.h"
#include "tests/stage_common/st0f_town_rows.h"

namespace st0f_town_rows_test {

using st0f_town_rows::town_rows;

constexpr town_rows kRows{0x801017F4, 0x80101870, 0x801018EC, 0x80101950, 0x80101B98,
                          0x80101C18, 0x80101DB8, 0x80102254, 0x801026A0, 0x80102748,
                          0x80105E40,
                          0x80101388, 0x801013F8, 0x8010146C, 0x801014D4,
                          0x8010152C, 0x801016E8, 0x801017CC, 0x80101A38, 0x80101AF4,
                          0x80101F8C, 0x801020BC, 0x801020E4, 0x8010218C,
                          0x801024D8, 0x80102678, 0x801027AC,
                          0x80105EFC};

class St0fTownRowsTest : public st0f_town_rows::TownRowsTest {
 protected:
  St0fTownRowsTest() : TownRowsTest(&q5_st0f::kModule, kRows) {}
};

TEST_F(St0fTownRowsTest, EachStepOnItsFrame) { runs_every_case(); }

TEST_F(St0fTownRowsTest, FacingAfterATalkAndTheTalkCheck) {
  runs_facing_and_talk_check(0x80102A9C, 0x80103734);
}

}  // namespace st0f_town_rows_test

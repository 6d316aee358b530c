// Stage 1C's rows of the town people's patrol, line-walk and roam steps:
// the turn back, the look at a leg's end, the gestures, the line's leg from
// home, the roam's start, circle and turn; the idle steps, the waits, the
// facing rule after a talk and the talk check.
#include <gtest/gtest.h>

#include "src/overlay_modules.h"
#include "tests/stage_common/st0f_town_rows.h"

namespace st1c_town_rows_test {

using st0f_town_rows::town_rows;

constexpr town_rows kRows{0x80100C68, 0x80100CE4, 0x80100D60, 0x80100DC4, 0x8010100C,
                          0x8010108C, 0x8010122C, 0x801016C8, 0x80101B14, 0x80101BBC,
                          0x801041AC,
                          0x801007FC, 0x8010086C, 0x801008E0, 0x80100948,
                          0x801009A0, 0x80100B5C, 0x80100C40, 0x80100EAC, 0x80100F68,
                          0x80101400, 0x80101530, 0x80101558, 0x80101600,
                          0x8010194C, 0x80101AEC, 0x80101C20,
                          0x80104268};

class St1cTownRowsTest : public st0f_town_rows::TownRowsTest {
 protected:
  St1cTownRowsTest() : TownRowsTest(&q5_st1c::kModule, kRows) {}
};

TEST_F(St1cTownRowsTest, EachStepOnItsFrame) { runs_every_case(); }

TEST_F(St1cTownRowsTest, FacingAfterATalkAndTheTalkCheck) {
  runs_facing_and_talk_check(0x80101F10, 0x80102BA8);
}

}  // namespace st1c_town_rows_test

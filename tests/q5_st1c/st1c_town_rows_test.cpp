// Stage 1C's rows of the town people's patrol, line-walk and roam steps:
// the turn back, the look at a leg's end, the gestures, the line's leg from
// home, the roam's start, circle and turn; the idle steps, the waits, the
// facing rule after a talk and the talk check.
#include <gtest/gtest.h>

#include "src/overlay_modules.h"
#include "tests/stage_common/town_rows.h"

namespace st1c_town_rows_test {

using st0f_town_rows::town_rows;

constexpr town_rows kRows{0x80100C68, 0x80100CE4, 0x80100D60, 0x80100DC4, 0x8010100C,
                          0x8010108C, 0x8010122C, 0x801016C8, 0x80101B14, 0x80101BBC,
                          0x801041AC,
                          0x801007FC, 0x8010086C, 0x801008E0, 0x80100948,
                          0x801009A0, 0x80100B5C, 0x80100C40, 0x80100EAC, 0x80100F68,
                          0x80101400, 0x80101530, 0x80101558, 0x80101600,
                          0x8010194C, 0x80101AEC, 0x80101C20,
                          0x80104268, 0x80102D50};

class St1cTownRowsTest : public st0f_town_rows::TownRowsTest {
 protected:
  St1cTownRowsTest() : TownRowsTest(&q5_st1c::kModule, kRows) {}
};

TEST_F(St1cTownRowsTest, EachStepOnItsFrame) { runs_every_case(); }

TEST_F(St1cTownRowsTest, TheFrameRoutine) { runs_frame(0x801005E4, 0x80104234, 0x80103CCC); }

TEST_F(St1cTownRowsTest, FacingAfterATalkAndTheTalkCheck) {
  runs_facing_and_talk_check(0x80101F10, 0x80102BA8);
}

// The kind rules at their rows: the idle (gesture) animation, the base and
// walk animations, and the speeds (mode 1 walking from the stage's byte
// table, else running).
TEST_F(St1cTownRowsTest, KindRules) {
  struct kind_case {
    uint32_t kind, idle, base, walk, run;
  };
  const kind_case cases[] = {
      {0, 0, 0, 1, 384},  {57, 0, 0, 0, 384}, {80, 0, 0, 1, 384}, {17, 1, 1, 1, 384},
      {42, 9, 0, 1, 64},  {76, 8, 0, 0, 384}, {77, 8, 0, 0, 384}, {5, 8, 0, 1, 320},
      {40, 8, 0, 1, 384},
  };
  answer_import("rand", [](const port_test::import_call&) { return 0x5A37u; });
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The rules call nothing (but kind 83's gesture, below); the speed rule
    // changes nothing of the person.
    expect_calls({});
    EXPECT_EQ(call(0x80102C10, c.kind), c.idle);
    expect_calls({});
    EXPECT_EQ(call(0x80102CB0, c.kind), c.base);
    expect_calls({});
    EXPECT_EQ(call(0x80102CC0, c.kind), c.walk);
    fill_pattern(st0f_town_rows::kPerson, 960);
    poke8(st0f_town_rows::kPerson + 2, c.kind);
    poke8(0x801041AC + c.kind, uint8_t(0x30 + c.kind));
    expect_calls({});
    expect_effect(st0f_town_rows::kPerson, {});
    EXPECT_EQ(call(0x80102D00, st0f_town_rows::kPerson, 1), 0x30 + c.kind);
    expect_calls({});
    expect_effect(st0f_town_rows::kPerson, {});
    EXPECT_EQ(call(0x80102D00, st0f_town_rows::kPerson, 2), c.run);
  }
  // Kind 83 gestures with 8 or 9 by the low bit of rand.
  expect_calls({{"rand"}});
  EXPECT_EQ(call(0x80102C10, 83), 9u);
  answer_import("rand", [](const port_test::import_call&) { return 0x5A36u; });
  expect_calls({{"rand"}});
  EXPECT_EQ(call(0x80102C10, 83), 8u);
}

// The stage head's room-event clear and the two release rows.
TEST_F(St1cTownRowsTest, RoomEventClearAndReleases) {
  poke32(0x800989FC, 0x12345678);
  poke32(0x800989F8, 0x0BADF00D);
  expect_effect(0x800989F8, {{4, 4, 0}});  // the room's work: its step word alone
  expect_calls({});
  call(0x801001D0);
  record({"func_80031824"});
  for (const uint32_t release : {0x801007A0u, 0x8010343Cu}) {
    import_calls.clear();
    expect_calls({{"func_80031824", {st0f_town_rows::kPerson}}});
    expect_effect(st0f_town_rows::kPerson, {});
    call(release, st0f_town_rows::kPerson);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{st0f_town_rows::kPerson});
  }
}

}  // namespace st1c_town_rows_test

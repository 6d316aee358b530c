// Stage 0F's rows of the town people's pacing, shuttle and wander steps:
// the turn back, the look at a leg's end, the gestures, the shuttle's leg
// from home, the wander's start, circle and turn; the idle steps, the waits,
// the facing rule after a talk and the talk check.
#include <gtest/gtest.h>

#include "src/overlay_modules.h"
#include "tests/stage_common/town_rows.h"

namespace st0f_town_rows_test {

using st0f_town_rows::town_rows;

constexpr town_rows kRows{0x801017F4, 0x80101870, 0x801018EC, 0x80101950, 0x80101B98,
                          0x80101C18, 0x80101DB8, 0x80102254, 0x801026A0, 0x80102748,
                          0x80105E40,
                          0x80101388, 0x801013F8, 0x8010146C, 0x801014D4,
                          0x8010152C, 0x801016E8, 0x801017CC, 0x80101A38, 0x80101AF4,
                          0x80101F8C, 0x801020BC, 0x801020E4, 0x8010218C,
                          0x801024D8, 0x80102678, 0x801027AC,
                          0x80105EFC, 0x801038DC};

class St0fTownRowsTest : public st0f_town_rows::TownRowsTest {
 protected:
  St0fTownRowsTest() : TownRowsTest(&q5_st0f::kModule, kRows) {}
};

TEST_F(St0fTownRowsTest, EachStepOnItsFrame) {
  runs_every_case();
}

TEST_F(St0fTownRowsTest, TheFrameRoutine) {
  runs_frame(0x80101170, 0x80105EC8, 0x80105960);
}

TEST_F(St0fTownRowsTest, FacingAfterATalkAndTheTalkCheck) {
  runs_facing_and_talk_check(0x80102A9C, 0x80103734);
}

// The kind queries at their rows: the idle (gesture) animation and the
// speeds (mode 1 walking from the stage's byte table, else running); and
// the release.
TEST_F(St0fTownRowsTest, KindQueriesAndRelease) {
  struct kind_case {
    uint32_t kind, idle, run;
  };
  const kind_case cases[] = {{0, 0, 384},  {57, 0, 384}, {80, 0, 384}, {17, 1, 384},
                             {42, 9, 64},  {5, 8, 320},  {40, 8, 384}};
  constexpr uint32_t kPerson = st0f_town_rows::kPerson;
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.kind);
    expect_calls(c.kind == 83 ? std::vector<port_test::expected_call>{{"rand"}}
                              : std::vector<port_test::expected_call>{});
    EXPECT_EQ(call(0x8010379C, c.kind), c.idle);
    fill_pattern(kPerson, 960);
    poke8(kPerson + 2, c.kind);
    poke8(0x80105E40 + c.kind, uint8_t(0x30 + c.kind));
    EXPECT_EQ(call(0x8010388C, kPerson, 1), 0x30 + c.kind);
    EXPECT_EQ(call(0x8010388C, kPerson, 0), c.run);
  }
  answer_import("rand", [](const port_test::import_call&) { return 0x5A36u; });
  expect_calls({{"rand"}});
  EXPECT_EQ(call(0x8010379C, 83), 8u);
  answer_import("rand", [](const port_test::import_call&) { return 0x5A37u; });
  expect_calls({{"rand"}});
  EXPECT_EQ(call(0x8010379C, 83), 9u);
  record({"func_80031824"});
  import_calls.clear();
  expect_calls({{"func_80031824", {kPerson}}});
  call(0x8010132C, kPerson);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kPerson});
}

}  // namespace st0f_town_rows_test

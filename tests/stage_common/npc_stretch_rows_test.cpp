// Stage 08's townspeople on the stretch: the common set's idle, pacing,
// shuttle and wander steps at stage 08's own rows (the town stages' cases,
// each one frame of one step on a pattern-filled work off the origin, with
// the turns and moves read back with their arguments), the frame-independent
// facing rule and talk check, the kind queries, the sub-state dispatchers
// and the release.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/st0f_town_rows.h"

namespace npc_stretch_rows_test {

using st0f_town_rows::town_rows;

constexpr town_rows kRows{0x80103414, 0x80103490, 0x8010350C, 0x80103570, 0x801037B8,
                          0x80103838, 0x801039D8, 0x80103E74, 0x801042C0, 0x80104368,
                          0x801137F8,
                          0x80102FA8, 0x80103018, 0x8010308C, 0x801030F4,
                          0x8010314C, 0x80103308, 0x801033EC, 0x80103658, 0x80103714,
                          0x80103BAC, 0x80103CDC, 0x80103D04, 0x80103DAC,
                          0x801040F8, 0x80104298, 0x801043CC,
                          0x801138B4};

class NpcStretchRowsTest : public st0f_town_rows::TownRowsTest {
 protected:
  NpcStretchRowsTest() : TownRowsTest(&q5_st08::kModule, kRows) {}
};

TEST_F(NpcStretchRowsTest, EachStepOnItsFrame) { runs_every_case(); }

TEST_F(NpcStretchRowsTest, FacingAfterATalkAndTheTalkCheck) {
  runs_facing_and_talk_check(0x801046BC, 0x80105354);
}

// The kind queries at their rows: the gesture animation, the kind-17 and
// walking-animation tests by kind, the speeds (mode 1 walking from the
// stage's byte table, else running); and the release of a 960-byte work.
TEST_F(NpcStretchRowsTest, KindQueriesAndRelease) {
  struct kind_case {
    uint32_t kind, gesture, run, is17, walk;
  };
  const kind_case cases[] = {{0, 0, 384, 0, 1},  {57, 0, 384, 0, 0}, {80, 0, 384, 0, 1},
                             {17, 1, 384, 1, 1}, {42, 9, 64, 0, 1},  {5, 8, 320, 0, 1},
                             {16, 8, 384, 0, 1}, {18, 8, 384, 0, 1}, {56, 8, 384, 0, 1},
                             {76, 8, 384, 0, 0}, {77, 8, 384, 0, 0}, {78, 8, 384, 0, 1}};
  constexpr uint32_t kPerson = st0f_town_rows::kPerson;
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(call(0x801053BC, c.kind), c.gesture);
    EXPECT_EQ(call(0x8010545C, c.kind), c.is17);
    EXPECT_EQ(call(0x8010546C, c.kind), c.walk);
    fill(kPerson, 960, 0x5A);
    poke8(kPerson + 2, c.kind);
    poke8(0x801137F8 + c.kind, uint8_t(0x30 + c.kind));
    EXPECT_EQ(call(0x801054AC, kPerson, 1), 0x30 + c.kind);
    EXPECT_EQ(call(0x801054AC, kPerson, 0), c.run);
    EXPECT_EQ(call(0x801054AC, kPerson, 2), c.run);
  }
  answer_import("rand", [](const port_test::import_call&) { return 0x5A36u; });
  EXPECT_EQ(call(0x801053BC, 83), 8u);
  answer_import("rand", [](const port_test::import_call&) { return 0x5A37u; });
  EXPECT_EQ(call(0x801053BC, 83), 9u);
  record({"func_80031824"});
  import_calls.clear();
  call(0x80102F4C, kPerson);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kPerson});
}

// 1 while the player stands in the square of half size `half` around the
// point `ahead` units in front of the person along its heading (-half <
// player - point <= half on x and on z).
TEST_F(NpcStretchRowsTest, ThePlayerIsNearInsideTheSquareAheadOfThePerson) {
  struct near_case {
    const char* what;
    uint32_t heading, ahead, half;
    int32_t dx, dz;  // the player's offset from the person
    uint32_t near;
  };
  const near_case cases[] = {
      {"own square, x edge", 512, 0, 5000, 5000, 0, 1},
      {"own square, x beyond", 512, 0, 5000, -5000, 0, 0},
      {"own square, z edge", 512, 0, 5000, 0, 5000, 1},
      {"own square, z beyond", 512, 0, 5000, 0, -5000, 0},
      {"walk test, on the point", 0, 64, 100, 0, -64, 1},
      {"walk test, x beyond", 0, 64, 100, -100, -64, 0},
      {"walk test, z edge", 0, 64, 100, 0, 36, 1},
      {"walk test, behind the person", 0, 64, 100, 0, 37, 0},
      {"walk test, a quarter turn", 1024, 64, 100, -64, 0, 1},
      {"walk test, a quarter turn, behind", 1024, 64, 100, 37, 0, 0},
      {"talk test, on the point", 0, 250, 200, 0, -250, 1},
      {"talk test, on the person", 0, 250, 200, 0, 0, 0},
  };
  constexpr uint32_t kPerson = st0f_town_rows::kPerson;
  for (const near_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kPerson, 960, 0x5A);
    put_svector(kPerson + 20, 1000, 50, -2000);
    poke16(kPerson + 86, c.heading);
    poke16(st0f_town_rows::kPlayerX, uint32_t(1000 + c.dx));
    poke16(st0f_town_rows::kPlayerZ, uint32_t(-2000 + c.dz));
    EXPECT_EQ(call(0x801054FC, kPerson, c.ahead, c.half), c.near);
  }
}

// Each moving behaviour's dispatcher runs the routine at word [+10] of its
// own sub-state table with the work and returns its answer.
TEST_F(NpcStretchRowsTest, EachSubStateDispatcherRunsItsTablesRoutine) {
  struct dispatch_case {
    uint32_t dispatcher, table;
  };
  const dispatch_case cases[] = {{0x80102F6C, 0x801138A4},
                                 {0x80103110, 0x801138F4},
                                 {0x801037FC, 0x80113990},
                                 {0x80103E38, 0x801139EC}};
  constexpr uint32_t kPerson = st0f_town_rows::kPerson;
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    fill(kPerson, 960, 0x5A);
    poke8(kPerson + 10, 3);
    put_words(c.table, {0x801E0F00, 0x801E0F04, 0x801E0F08, 0x801E0F0C, 0x801E0F10});
    address_calls.clear();
    by_address = [](const port_test::address_call&) { return 0x77u; };
    EXPECT_EQ(call(c.dispatcher, kPerson), 0x77u);
    ASSERT_EQ(called(), std::vector<uint32_t>{0x801E0F0C});
    EXPECT_EQ(address_calls[0].args[0], kPerson);
  }
}

}  // namespace npc_stretch_rows_test

// The townspeople's idle, pacing, shuttle and wander steps at each town
// stage's own rows (stages 04, 06, 08, 0F and 12; the town stages' cases,
// each one frame of one step on a pattern-filled work off the origin, with
// the turns and moves read back with their arguments), the facing rule after
// a talk and the talk check, the kind queries, the nearness test, the state
// and sub-state dispatchers and the release.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/town_rows.h"

namespace npc_town_rows_test {

using st0f_town_rows::town_rows;

// One stage's copy of the set: its step rows, its single routines (0 where
// the stage has no row of its own) and its dispatchers with their tables.
struct people_copy {
  const char* name;
  const port::module_def* module;
  town_rows rows;
  uint32_t facing, talk_check, gesture, stand, walk, speed, near, release;
  std::vector<std::pair<uint32_t, uint32_t>> substates;  // dispatcher, table (by +10)
  std::pair<uint32_t, uint32_t> states;                  // dispatcher, table (by +8)
};

void PrintTo(const people_copy& c, std::ostream* os) { *os << c.name; }

const people_copy kCopies[] = {
    {"Stage04", &q5_st04::kModule,
     {0x801029DC, 0x80102A58, 0x80102AD4, 0x80102B38, 0x80102D80, 0x80102E00, 0x80102FA0,
      0x8010343C, 0x80103888, 0x80103930, 0x8010C6C0, 0x80102570, 0x801025E0, 0x80102654,
      0x801026BC, 0x80102714, 0x801028D0, 0x801029B4, 0x80102C20, 0x80102CDC, 0x80103174,
      0x801032A4, 0x801032CC, 0x80103374, 0x801036C0, 0x80103860, 0x80103994, 0x8010C77C,
      0x80104AC4},
     0x80103C84, 0x8010491C, 0x80104984, 0x80104A24, 0x80104A34, 0x80104A74, 0x80104AC4,
     0x80102514,
     {{0x80102534, 0x8010C76C}, {0x801026D8, 0x8010C7BC}, {0x80102DC4, 0x8010C858},
      {0x80103400, 0x8010C8B4}},
     {0, 0}},
    {"Stage06", &q5_st06::kModule,
     {0x80109BC8, 0x80109C44, 0x80109CC0, 0x80109D24, 0x80109F6C, 0x80109FEC, 0x8010A18C,
      0x8010A628, 0x8010AA74, 0x8010AB1C, 0x80124E7C, 0x8010975C, 0x801097CC, 0x80109840,
      0x801098A8, 0x80109900, 0x80109ABC, 0x80109BA0, 0x80109E0C, 0x80109EC8, 0x8010A360,
      0x8010A490, 0x8010A4B8, 0x8010A560, 0x8010A8AC, 0x8010AA4C, 0x8010AB80, 0x80124F38,
      0x8010BCB0},
     0x8010AE70, 0x8010BB08, 0x8010BB70, 0x8010BC10, 0x8010BC20, 0x8010BC60, 0x8010BCB0,
     0x80109700,
     {{0x80109720, 0x80124F28}, {0x801098C4, 0x80124F78}, {0x80109FB0, 0x80125014},
      {0x8010A5EC, 0x80125070}},
     {0x80109348, 0x80124EF8}},
    {"Stage08", &q5_st08::kModule,
     {0x80103414, 0x80103490, 0x8010350C, 0x80103570, 0x801037B8, 0x80103838, 0x801039D8,
      0x80103E74, 0x801042C0, 0x80104368, 0x801137F8, 0x80102FA8, 0x80103018, 0x8010308C,
      0x801030F4, 0x8010314C, 0x80103308, 0x801033EC, 0x80103658, 0x80103714, 0x80103BAC,
      0x80103CDC, 0x80103D04, 0x80103DAC, 0x801040F8, 0x80104298, 0x801043CC, 0x801138B4,
      0},
     0x801046BC, 0x80105354, 0x801053BC, 0x8010545C, 0x8010546C, 0x801054AC, 0x801054FC,
     0x80102F4C,
     {{0x80102F6C, 0x801138A4}, {0x80103110, 0x801138F4}, {0x801037FC, 0x80113990},
      {0x80103E38, 0x801139EC}},
     {0x80102B94, 0x80113874}},
    {"Stage0F", &q5_st0f::kModule,
     {0x801017F4, 0x80101870, 0x801018EC, 0x80101950, 0x80101B98, 0x80101C18, 0x80101DB8,
      0x80102254, 0x801026A0, 0x80102748, 0x80105E40, 0x80101388, 0x801013F8, 0x8010146C,
      0x801014D4, 0x8010152C, 0x801016E8, 0x801017CC, 0x80101A38, 0x80101AF4, 0x80101F8C,
      0x801020BC, 0x801020E4, 0x8010218C, 0x801024D8, 0x80102678, 0x801027AC, 0x80105EFC,
      0x801038DC},
     0x80102A9C, 0x80103734, 0x8010379C, 0x8010383C, 0x8010384C, 0x8010388C, 0x801038DC,
     0x8010132C,
     {{0x8010134C, 0x80105EEC}, {0x801014F0, 0x80105F3C}, {0x80101BDC, 0x80105FD8},
      {0x80102218, 0x80106034}},
     {0x80100F74, 0x80105EBC}},
    {"Stage12", &q5_st12::kModule,
     {0x80102388, 0x80102404, 0x80102480, 0x801024E4, 0x8010272C, 0x801027AC, 0x8010294C,
      0x80102DE8, 0x80103234, 0x801032DC, 0x801090C4, 0x80101F1C, 0x80101F8C, 0x80102000,
      0x80102068, 0x801020C0, 0x8010227C, 0x80102360, 0x801025CC, 0x80102688, 0x80102B20,
      0x80102C50, 0x80102C78, 0x80102D20, 0x8010306C, 0x8010320C, 0x80103340, 0x80109180,
      0x80104470},
     0x80103630, 0x801042C8, 0x80104330, 0x801043D0, 0x801043E0, 0x80104420, 0x80104470,
     0x80101EC0,
     {{0x80101EE0, 0x80109170}, {0x80102084, 0x801091C0}, {0x80102770, 0x8010925C},
      {0x80102DAC, 0x801092B8}},
     {0x80101B08, 0x80109140}},
};

class NpcTownRowsTest : public st0f_town_rows::TownRowsTest,
                        public testing::WithParamInterface<people_copy> {
 protected:
  NpcTownRowsTest() : TownRowsTest(GetParam().module, GetParam().rows), cp(GetParam()) {}
  const people_copy& cp;
};

TEST_P(NpcTownRowsTest, EachStepOnItsFrame) { runs_every_case(); }

TEST_P(NpcTownRowsTest, FacingAfterATalkAndTheTalkCheck) {
  runs_facing_and_talk_check(cp.facing, cp.talk_check);
}

// The kind queries at their rows: the gesture animation, the kind-17 and
// walking-animation tests by kind, the speeds (mode 1 walking from the
// stage's byte table, else running); and the release of a 960-byte work.
TEST_P(NpcTownRowsTest, KindQueriesAndRelease) {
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
    EXPECT_EQ(call(cp.gesture, c.kind), c.gesture);
    EXPECT_EQ(call(cp.stand, c.kind), c.is17);
    EXPECT_EQ(call(cp.walk, c.kind), c.walk);
    fill_pattern(kPerson, 960);
    poke8(kPerson + 2, c.kind);
    poke8(cp.rows.walk_speeds + c.kind, uint8_t(0x30 + c.kind));
    EXPECT_EQ(call(cp.speed, kPerson, 1), 0x30 + c.kind);
    EXPECT_EQ(call(cp.speed, kPerson, 0), c.run);
    EXPECT_EQ(call(cp.speed, kPerson, 2), c.run);
  }
  // Kind 83 gestures with 8 or 9 by the low bit of rand.
  answer_import("rand", [](const port_test::import_call&) { return 0x5A36u; });
  expect_calls({{"rand"}});
  EXPECT_EQ(call(cp.gesture, 83), 8u);
  answer_import("rand", [](const port_test::import_call&) { return 0x5A37u; });
  expect_calls({{"rand"}});
  EXPECT_EQ(call(cp.gesture, 83), 9u);
  record({"func_80031824"});
  import_calls.clear();
  expect_calls({{"func_80031824", {kPerson}}});
  call(cp.release, kPerson);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kPerson});
}

// 1 while the player stands in the square of half size `half` around the
// point `ahead` units in front of the person along its heading (-half <
// player - point <= half on x and on z).
TEST_P(NpcTownRowsTest, ThePlayerIsNearInsideTheSquareAheadOfThePerson) {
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
    fill_pattern(kPerson, 960);
    put_svector(kPerson + 20, 1000, 50, -2000);
    poke16(kPerson + 86, c.heading);
    poke16(st0f_town_rows::kPlayerX, uint32_t(1000 + c.dx));
    poke16(st0f_town_rows::kPlayerZ, uint32_t(-2000 + c.dz));
    // The point ahead: 16 times the distance along the facing, formed on
    // the stack.
    expect_calls({{"func_80030058", {port_test::any_word, c.heading, c.ahead * 16}}});
    const std::vector<uint8_t> before = bytes(kPerson, 960);
    EXPECT_EQ(call(cp.near, kPerson, c.ahead, c.half), c.near);
    EXPECT_TRUE(writes_only(kPerson, before, {})) << "a test, it writes nothing";
  }
}

// Each moving behaviour's dispatcher runs the routine at word [+10] of its
// own sub-state table with the work; the work's dispatcher the one at word
// [+8] of the states.
TEST_P(NpcTownRowsTest, EachSubStateDispatcherRunsItsTablesRoutine) {
  constexpr uint32_t kPerson = st0f_town_rows::kPerson;
  std::vector<std::pair<uint32_t, uint32_t>> cases = cp.substates;
  if (cp.states.first) cases.push_back(cp.states);
  for (const auto& [dispatcher, table] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << dispatcher);
    const uint32_t step = dispatcher == cp.states.first ? 8 : 10;
    fill_pattern(kPerson, 960);
    poke8(kPerson + 8, 1);
    poke8(kPerson + 10, 3);
    put_words(table, {0x801E0F00, 0x801E0F04, 0x801E0F08, 0x801E0F0C, 0x801E0F10});
    address_calls.clear();
    by_address = [](const port_test::address_call&) { return 0x77u; };
    expect_calls({{step == 8 ? 0x801E0F04u : 0x801E0F0Cu, {kPerson}}});
    call(dispatcher, kPerson);
    ASSERT_EQ(called(), std::vector<uint32_t>{step == 8 ? 0x801E0F04u : 0x801E0F0Cu});
    EXPECT_EQ(address_calls[0].args[0], kPerson);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, NpcTownRowsTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<people_copy>& i) { return i.param.name; });

}  // namespace npc_town_rows_test

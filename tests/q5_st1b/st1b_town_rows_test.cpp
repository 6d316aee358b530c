// Stage 1B's copies of the town families on the stage's own tables: the
// townspeople's activation square and talk behaviours, the patrol's turn
// back after more than 5 frames, the roamer that takes off from a player
// who came from afar, its turn about on the 61st frame of wall contact, the
// hidden stroller, the flyer without a home radius, the fold panel's 24
// frames each way, the recovery spot and the route actor's ride to stage 03.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_town_rows_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kReq = 0x800C3558;

class St1bTownRowsTest : public St1bTest {
 protected:
  St1bTownRowsTest() {
    // The townsperson's 960-byte work.
    declare_work(kWork, 960);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68",
            "func_80048E6C", "func_8002FEA4", "func_80017C30", "func_80042314", "RotMatrixY",
            "Sound_call", "Sound_call2", "MojiTaskExec", "func_80043340", "func_80039E18",
            "Sce_flag_off", "func_80030150"});
    // The stand-in of the point ahead: no offset, so the point is the
    // work's place.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      fill(c.args[0], 12, 0);
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048C60", [](const port_test::import_call&) { return 7u; });
    answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
    answer_import("Sce_flag_test", [this](const port_test::import_call&) { return flag_set; });
    placed();
    // The player's work as the game left it.
    fill_pattern(kPlayer, 1524);
  }
  // The work as the pool hands it out and its placement leaves it: alive,
  // the rest what the slot held.
  void placed() {
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);
  }
  // `before` with the fields stored over it.
  static std::vector<uint8_t> stored(std::vector<uint8_t> before,
                                     const std::vector<field_value>& fields) {
    for (const field_value& f : fields)
      for (uint32_t i = 0; i < f.width; ++i) before[f.offset + i] = uint8_t(f.value >> (8 * i));
    return before;
  }
  static constexpr uint32_t kPolygons = 0x801D0000;
  uint32_t distance = 0, flag_set = 0;
  // A fold frame on the four polygon entries: each of their V bytes moved
  // by its step (the steps 1 to 16 seeded), down (+1) or up (-1).
  void expect_v_moved(int sign) {
    const uint32_t v_bytes[] = {1, 3, 5, 7, 13, 15, 17, 19, 25, 27, 29, 31, 37, 39, 41, 43};
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < 16; ++i)
      fields.push_back({v_bytes[i], 1, uint8_t(peek8(kPolygons + v_bytes[i]) + sign * int(i + 1))});
    expect_effect(kPolygons, 48, fields);
  }
};

// Set up with +13 bit 4 the person wakes within 10000, else 5000 (the
// square's exact edges are the family's, tested with its first copy).
TEST_F(St1bTownRowsTest, TheTownspeopleWakeInsideTheirSquare) {
  poke32(0x8010E4C0, 0x801E4000);  // behaviour 0
  struct {
    uint8_t flags;
    int16_t px;
    bool runs;
  } cases[] = {{0x00, 4000, true},  {0x00, 6000, false},  {0x00, -6000, false},
               {0x10, 9000, true},  {0x10, -9000, true},  {0x10, 11000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.flags) << " " << c.px);
    placed();
    put_svector(kWork + 20, 1500, -60, -2500);
    poke8(kWork + 13, c.flags);
    poke16(kPlayerX, uint16_t(1500 + c.px));
    poke16(kPlayerZ, uint16_t(-2500));
    poke32(kTalkTarget, 0);
    address_calls.clear();
    // The model, animation 0, then the frame: the activation test by
    // address and, inside the square, behaviour 0, the ground, the tick,
    // the shadow (the class's words, 0 here) and the draw entry.
    const uint32_t range = c.flags ? 10000u : 5000u;
    std::vector<port_test::expected_call> calls{{"func_8002F9C4", {kWork, 0}},
                                                {"func_800322A8", {kWork, 0, 0}},
                                                {0x80104E4Cu, {kWork, 0, range}}};
    if (c.runs)
      calls.insert(calls.end(), {{0x801E4000u, {kWork}}, {"func_80048E6C", {kWork}},
                                 {"func_80032488", {kWork}}, {"func_8002C8CC", {kWork, 0, 0, 0}},
                                 {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
    expect_calls(calls);
    // Shown, state 1 with behaviour +13 & 7 and its steps cleared, the
    // record, scale 512 each way and the colour, ready to talk, the
    // cleared speeds, angles, life and wait, the home point and facing,
    // the activation range.
    const std::vector<uint8_t> was = bytes(kWork, 960);
    std::vector<field_value> set_up{
        {0, 1, 3},         {8, 2, 1},         {10, 2, 0},        {16, 4, 0x8010E4A8},
        {68, 2, 0},        {72, 2, 0},        {84, 2, 0},        {88, 2, 0},
        {110, 2, 0},       {120, 4, 0},       {176, 4, 0},       {344, 2, 512},
        {346, 2, 512},     {348, 2, 512},     {350, 2, 0x4210},  {840, 2, 2},
        {848, 2, 0},       {850, 2, peek16(kWork + 86)},         {872, 2, range}};
    for (uint32_t i = 0; i < 8; ++i) set_up.push_back({852 + i, 1, was[20 + i]});
    // Inside the square the frame runs on the set-up's work: its copies,
    // the ground (0 here) under it.
    const std::vector<uint8_t> after_set_up = stored(was, set_up);
    expect_effect(kWork, c.runs ? merged({set_up, start_copies(after_set_up),
                                          {{173, 1, after_set_up[172]}, {22, 2, 0}, {32, 4, 0}}})
                                : set_up);
    call(0x80102520, kWork);
    EXPECT_EQ(peek16(kWork + 872), c.flags ? 10000u : 5000u);
    EXPECT_EQ(called(), c.runs ? std::vector<uint32_t>{0x801E4000} : std::vector<uint32_t>{});
  }
}

// Kinds 73, 52 and 17 talk in behaviours 8, 6 and 7, the others in 4.
TEST_F(St1bTownRowsTest, EachKindTalksInItsBehaviour) {
  for (uint8_t kind : {73, 52, 17, 5}) {
    SCOPED_TRACE(int(kind));
    poke8(kWork + 2, kind);
    poke16(kWork + 840, 2);
    poke32(kTalkTarget, kWork);
    const uint32_t behaviour = kind == 73 ? 8u : kind == 52 ? 6u : kind == 17 ? 7u : 4u;
    expect_calls({});
    expect_effect(kWork, {{9, 1, behaviour}, {840, 2, 4}, {843, 1, 0}});
    call(0x80104CA4, kWork);
    EXPECT_EQ(peek8(kWork + 9), kind == 73 ? 8u : kind == 52 ? 6u : kind == 17 ? 7u : 4u);
    EXPECT_EQ(peek16(kWork + 840), 4u);
  }
}

// Blocked with 5 or fewer frames of the leg walked, the patrol waits again.
TEST_F(St1bTownRowsTest, ThePatrolTurnsBackOnlyPastFiveFrames) {
  struct {
    int16_t left;
    uint8_t step;
  } cases[] = {{34, 4}, {35, 9}, {40, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    // The player in the way: where the work stands.
    put_svector(kWork + 20, 1200, -30, -700);
    poke16(kPlayerX, 1200);
    poke16(kPlayerZ, uint16_t(-700));
    poke16(kWork + 86, 0x300);
    poke8(kWork + 10, 9);
    poke16(kWork + 848, 1);
    poke16(kWork + 870, 40);
    poke16(kWork + 862, uint16_t(c.left));
    // The count runs out: the player still ahead (by address); more than 5
    // frames walked turn back with the walk animation (1) facing about,
    // else 60 frames more.
    expect_calls({{0x80104E4Cu, {kWork, 64, 100}}});
    if (c.step == 4) expect_effect(kWork, {{10, 1, 4}, {100, 2, 0xB00}, {172, 1, 1}, {848, 2, 0}});
    else expect_effect(kWork, {{10, 1, 9}, {848, 2, 60}});
    call(0x80103064, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(peek16(kWork + 848), c.step == 9 ? 60u : 0u);
  }
}

// From 600 or more straight to under 400: the take-off, no walking away.
TEST_F(St1bTownRowsTest, TheRoamerTakesOffFromAPlayerWhoCameFromAfar) {
  struct {
    uint8_t state;
    uint32_t distance;
    uint8_t state_after;
  } cases[] = {{1, 399, 4}, {2, 100, 4}, {1, 400, 3}, {3, 599, 3}, {3, 600, 1}, {2, 600, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.distance);
    poke8(kWork + 8, c.state);
    distance = c.distance;
    // A new walk or walk-away starts its animation (1, 2) with the ground
    // look (parts +255, +259 0xFF, +263 0).
    const bool starts = c.state_after != c.state && c.state_after != 4;
    std::vector<port_test::expected_call> calls{{"func_80030254", {kPlayer, kWork}}};
    std::vector<field_value> fields{{8, 1, c.state_after}};
    if (starts) {
      calls.push_back({"func_800322A8", {kWork, c.state_after == 3 ? 2u : 1u, 0}});
      fields.insert(fields.end(), {{255, 1, 0xFF}, {259, 1, 0xFF}, {263, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80105B0C, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
  }
}

// The 61st frame of contact turns it about; frames without contact count
// nothing.
TEST_F(St1bTownRowsTest, TheRoamerTurnsAboutOnThe61stFrameOfContact) {
  poke8(kWork + 8, 6);
  poke16(kWork + 86, 100);
  for (uint32_t i = 0; i < 60; ++i) {
    expect_calls({});
    expect_effect(kWork, {{12, 1, i + 1}});
    call(0x80105D4C, kWork, 0x500);
  }
  expect_calls({});
  expect_effect(kWork, {});
  call(0x80105D4C, kWork, 0);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(peek8(kWork + 12), 60u);
  // The 61st: turn about toward (rand & 63) + 100 + 2000.
  expect_calls({{"rand"}});
  expect_effect(kWork, {{8, 1, 8}, {12, 1, 0}, {102, 2, 2100}});
  call(0x80105D4C, kWork, 0x500);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek16(kWork + 102), 2100u);
}

// Subtype 2 starts hidden in state 7 and enters no draw list.
TEST_F(St1bTownRowsTest, TheHiddenStrollerIsNotDrawn) {
  poke32(0x8010E7E0 + 4 * 7, 0x801E4100);
  poke16(0x8010E818, 0x1C0);  // size class 0's scale
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-60); });
  poke8(kWork + 0, 3);
  poke8(kWork + 3, 2);
  put_svector(kWork + 20, -310, 15, 450);
  // The model, the ground (-60), animation 2; turn speed 64, the scale and
  // colour, the two records, the far distance, state 7 with the drawn bit
  // cleared; the cleared steps, speeds, angles, life and hit words; the
  // home point on the ground (+26 kept).
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 2, 0}}});
  expect_effect(kWork, {{0, 1, 1},         {8, 4, 7},           {14, 2, 0},
                        {16, 4, 0x8010E800}, {22, 2, 0xFFC4},   {32, 4, 0xFFC40000},
                        {68, 4, 0},        {72, 2, 0},          {84, 4, 0},
                        {88, 2, 0},        {100, 2, 64},        {110, 2, 0},
                        {116, 1, 0},       {120, 4, 0x8010E80C}, {176, 4, 0},
                        {344, 2, 0x1C0},   {346, 2, 0x1C0},     {348, 2, 0x1C0},
                        {350, 2, 0x4210},  {840, 2, 0},         {848, 4, 0x7FFFFFFF},
                        {852, 4, 0},       {856, 4, 0},         {876, 2, 0xFECA},
                        {878, 2, 0xFFC4},  {880, 2, 450},       {882, 2, peek16(kWork + 26)}});
  call(0x80107820, kWork);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(peek8(kWork + 0) & 2u, 0u);
  EXPECT_EQ(peek32(kWork + 16), 0x8010E800u);
  EXPECT_EQ(peek32(kWork + 120), 0x8010E80Cu);
  import_calls.clear();
  // State 7's routine only; the first frame sets +11 instead of a tick;
  // the previous place and angles, the hit word cleared.
  expect_calls({{0x801E4100u, {kWork}}});
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{11, 1, 1}, {173, 1, peek8(kWork + 172)}, {852, 4, 0}}}));
  call(0x801076BC, kWork);
  EXPECT_EQ(calls_of("func_80051B68").size(), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
}

// Radius 0: the flyer never turns home; radius 2 turns it at 256 units.
TEST_F(St1bTownRowsTest, AFlyerWithoutRadiusNeverTurnsHome) {
  struct {
    uint8_t radius;
    uint32_t distance;
    uint8_t returning, state;
  } cases[] = {{0, 100000, 0, 1}, {2, 256, 1, 3}, {2, 255, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.radius) << " " << c.distance);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 0);
    poke8(kWork + 13, c.radius);
    distance = c.distance;
    // The distance home, then (by address) the random set unless it turns
    // home, and the move step.
    std::vector<port_test::expected_call> calls{{"func_800302E4", {kWork + 20, kWork + 868}}};
    if (!c.returning) calls.push_back({0x80107668u, {kWork}});
    calls.push_back({0x8010758Cu, {kWork}});
    expect_calls(calls);
    effects_not_stated("the random set's and the move step's stores are the town flyer family's"
                       " (tests/stage_common/flyer_actor_test.cpp, on this copy); this case"
                       " checks the home test");
    call(0x8010748C, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.returning);
    EXPECT_EQ(peek8(kWork + 8), c.state);
  }
}

// 24 frames down, 24 up, and the v bytes back where they were.
TEST_F(St1bTownRowsTest, TheFoldPanelTakes24FramesEachWay) {
  for (uint32_t i = 0; i < 16; ++i) poke8(0x8010EB40 + i, uint8_t(i + 1));
  poke8(kWork + 3, 1);
  poke32(kWork + 20, 0x00050002);  // its packed polygon id, as placed
  // Shown and run, the model by its subtype, the identity matrix turned by
  // +12 quarter turns, the colour, state 1, the polygon entry.
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"RotMatrixY", {0, kWork + 24}},
                {"func_8002D22C", {0x00050002, 0x10000}}});
  expect_effect(kWork, {{0, 1, 7},     {8, 1, 1},     {24, 2, 4096}, {26, 2, 0},
                        {28, 2, 0},    {30, 2, 0},    {32, 2, 4096}, {34, 2, 0},
                        {36, 2, 0},    {38, 2, 0},    {40, 2, 4096}, {42, 2, 0},
                        {64, 4, 0x808080}, {68, 4, kPolygons}});
  // The first two words of each of the four polygon entries: the words of
  // the texture table's eight rows for kind 1.
  std::vector<field_value> textures;
  const uint32_t entry_words[] = {0, 4, 12, 16, 24, 28, 36, 40};
  for (uint32_t row = 0; row < 8; ++row)
    textures.push_back({entry_words[row], 4, peek32(0x80A00010 + 16 * row + 4 * 1)});
  expect_effect(kPolygons, 48, textures);
  call(0x8010B2B4, kWork);
  EXPECT_EQ(bytes(kPolygons, 4), (std::vector<uint8_t>{0xE7, 0xE7, 0xD0, 0xE7}));
  const std::vector<uint8_t> start = bytes(kPolygons, 48);
  flag_set = 1;
  // The panel's cell against the player's, with flag 1969 set.
  const std::vector<port_test::expected_call> cells{{"func_80048C60", {kWork + 56}},
                                                    {"func_80048C60", {0x800B51C4}},
                                                    {"Sce_flag_test", {1969}}};
  expect_calls(cells);
  expect_effect(kWork, {{8, 1, 2}, {11, 1, 24}});
  call(0x8010B56C, kWork);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  int frames = 0;
  while (peek8(kWork + 11) != 0 && frames < 30) {
    // One frame down: the vertical element k x 4096 / 24, turned.
    const uint32_t k = peek8(kWork + 11) - 1u;
    expect_calls({{"RotMatrixY", {0, kWork + 24}}});
    expect_effect(kWork, {{11, 1, k}, {32, 2, uint32_t((uint64_t(k) * 178956971u) >> 20)}});
    expect_v_moved(+1);
    call(0x8010B5D8, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_NE(bytes(kPolygons, 48), start);
  flag_set = 0;
  poke8(kWork + 8, 3);
  expect_calls(cells);
  expect_effect(kWork, {{8, 1, 4}, {11, 1, 0}});
  call(0x8010B700, kWork);
  frames = 0;
  while (peek8(kWork + 11) != 24 && frames < 30) {
    const uint32_t k = peek8(kWork + 11) + 1u;
    expect_calls({{"RotMatrixY", {0, kWork + 24}}});
    expect_effect(kWork, {{11, 1, k}, {32, 2, uint32_t((uint64_t(k) * 733007753216ull) >> 32)}});
    expect_v_moved(-1);
    call(0x8010B76C, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(bytes(kPolygons, 48), start);
}

// The life is refilled after the pose ends; the player is let go after the
// second text has closed.
TEST_F(St1bTownRowsTest, TheRecoverySpotRefillsAfterThePose) {
  poke8(kWork + 8, 2);
  poke8(kPlayer + 167, pattern_at(167) & 0x7Fu);  // the player's animation running
  poke16(kPlayer + 176, 96);                      // the player's maximum life
  // A step's calls, its whole effect on the work and on the player.
  auto step = [&](std::vector<port_test::expected_call> calls, std::vector<field_value> fields,
                  std::vector<field_value> player = {}) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(fields));
    expect_effect(kPlayer, 1524, std::move(player));
    call(0x8010C244, kWork);
  };
  // Window 0 on the message data the main module's word names, option -1.
  const port_test::expected_call text{"MojiTaskExec", {0, port_test::any_word, uint32_t(-1)}};
  // The hold: held (3, 0), its word +12 cleared; the hold animations
  // 0x30 (standing), 0x36 (resting) and 0x35 (rested).
  step({{"func_80042238", {kPlayer}}}, {{9, 1, 1}}, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
  step({}, {{9, 1, 2}}, {{1096, 1, 0x30}});  // the pose
  step({text, {"Sound_call", {319, 0, 0}}}, {{9, 1, 3}}, {{1096, 1, 0x36}});
  EXPECT_EQ(peek8(kWork + 9), 3u);
  step({}, {});  // the pose not at its end yet
  EXPECT_EQ(calls_of("func_80043340").size(), 0u);
  poke8(0x800B5257, 0x80);
  step({{"func_80043340", {96}}}, {{9, 1, 4}});  // the life filled up
  EXPECT_EQ(calls_of("func_80043340").size(), 1u);
  poke32(0x80098A58, 0x08000000);
  step({}, {});  // window 0 open
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke32(0x80098A58, 0);
  step({text}, {{9, 1, 5}}, {{1096, 1, 0x35}});
  EXPECT_EQ(calls_of("MojiTaskExec").size(), 2u);
  poke32(0x80098A58, 0x08000000);
  step({}, {});
  EXPECT_EQ(peek8(kWork + 9), 5u);
  poke32(0x80098A58, 0);
  step({}, {{9, 1, 6}});
  // The camera still: the player let go, the spot back to state 1.
  // Let go: no talk target (+388), drawn again.
  step({{"func_8003A13C"}, {"func_80042314", {kPlayer}}, {"Sce_flag_off", {1548}}},
       {{8, 2, 1}}, {{0, 1, peek8(kPlayer) | 0x02u}, {388, 4, 0}});
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The ride: fade 10, then the request to stage 03 room 1.
TEST_F(St1bTownRowsTest, TheRouteActorTakesThePlayerToStage03) {
  expect_calls({{"func_80017C30", {10}}});
  expect_effect(kWork, {{9, 1, 1}});
  call(0x8010A074, kWork);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}});
  // Request 1 to stage 03 room 1 at (-3232, -1, 1536) facing 3072, the
  // placement not kept, fade types 2 out and 255 in; the travel point's
  // stage 3 and room 1.
  expect_effect(kReq, 28, {{8, 2, 0xF360}, {10, 2, 0xFFFF}, {12, 2, 1536}, {18, 2, 3072}, {20, 1, 1},
                           {21, 1, 0}, {22, 1, 3}, {23, 1, 1}, {24, 1, 2}, {25, 1, 255}});
  expect_effect(0x800C1B89, 2, {{0, 1, 3}, {1, 1, 1}});
  call(0x8010A074, kWork);
  EXPECT_EQ(peek8(kReq + 22), 0x03u);
  EXPECT_EQ(peek8(kReq + 23), 1u);
  EXPECT_EQ(peek8(kReq + 20), 1u);
  EXPECT_EQ(peek16(kReq + 8), uint16_t(-3232));
  EXPECT_EQ(peek16(kReq + 12), 1536u);
  EXPECT_EQ(peek8(0x800C1B89), 3u);
  EXPECT_EQ(peek8(0x800C1B8A), 1u);
}

}  // namespace st1b_town_rows_test

// The lake foe's behaviours, splashes, weapon channels and scripted form:
// the entrance path's end and its groups, the chase's slowdown (and its
// backward run), the watch and the strike, the turret's sweep window,
// cooldown and firing side, the volley's count and rest, the rear guard,
// and the scripted form's held animation and drift.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0b/lake_foe_fixture.h"

namespace lake_foe_moves_test {

using namespace lake_foe_fixture;

constexpr uint32_t kWatch = 0x80105404;
constexpr uint32_t kStrike = 0x8010552C;
constexpr uint32_t kChase = 0x80105790;
constexpr uint32_t kEntrance = 0x801058E4;
constexpr uint32_t kChannelNext = 0x80105DC8;
constexpr uint32_t kTurret = 0x80105DF4;
constexpr uint32_t kVolleyStep = 0x801060F8;
constexpr uint32_t kPhaseNext = 0x80106228;
constexpr uint32_t kRearStep = 0x80106278;
constexpr uint32_t kSplashAtPlayer = 0x80106C90;
constexpr uint32_t kSceneMain = 0x801070D0;
constexpr uint32_t kSceneStart = 0x80107130;
constexpr uint32_t kSceneDrift = 0x801071A0;
constexpr uint32_t kSceneStart2 = 0x801071D0;
constexpr uint32_t kShot = 0x8009CF88;

class LakeFoeMovesTest : public LakeFoeTest {
 protected:
  // The calls of a splash at the player with both rand values 0 and no
  // free 72-byte work: the point moved 4096 from the player at the
  // heading towards the body, two water works asked for, the camera swung
  // and a burst of 8 sprites (a start angle, then a work and a spacing
  // each).
  static std::vector<port_test::expected_call> splash_at_player_calls(uint32_t angle,
                                                                      uint32_t distance = 4096) {
    std::vector<port_test::expected_call> calls = {
        {"rand"},
        {"rand"},
        {"func_80031198", {0x800B51C4, kBody + 0x14}},
        {"func_8002FFC4", {kBody + 0x3C8, kBody + 0x3D0, angle, distance}},
        {"func_80031618"},
        {"func_80031618"},
        {"Swing_Camera2", {16, 1024, 8192, kBody + 0x14}},
        {"rand"}};
    for (int i = 0; i < 8; ++i) calls.insert(calls.end(), {{"func_80031618"}, {"rand"}});
    return calls;
  }
  LakeFoeMovesTest() {
    record({"func_8002FEA4", "func_80031198", "Swing_Camera2", "RotMatrixYXZ", "ScaleMatrix",
            "func_80030374", "func_80032488", "rsin", "rcos"});
    answer_import("func_800303CC", [this](const port_test::import_call&) { return dist; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot_answer; });
    fill_pattern(kShot, 268);  // the shot slot the stand-in hands out
    // The body as its start-up left it: the flags 0x467C, the speed words,
    // the entrance counters and timers, the channel index and strike bit,
    // the first words of channels 0 to 2 and the frame counter cleared,
    // the depth offset -1, its angles x and z 0 and a 12-bit heading.
    poke16(kBody + 0x380, 0x467C);
    put_words(kBody + 0x44, {0, 0});
    put_words(kBody + 0x384, {0, 0, 0});
    for (uint32_t k = 0; k < 3; ++k) poke32(kBody + 0x424 + 8 * k, 0);
    poke32(kBody + 0x3E4, 0);
    poke16(kBody + 0x45A, 0xFFFF);
    put_halves(kBody + 0x54, {0, 0x200, 0});
    // The player off the origin: its place and 16.16 place.
    put_halves(0x800B51C4, {400, -20, 600, 0});
    put_vector(0x800B51CC, 400 << 16, -20 * 65536, 600 << 16);
  }
  // The work point as a splash at the player leaves it: the player's place
  // and 16.16 place (its words at 0x800B51CC and 0x800B51D4, 8 bytes each).
  std::vector<field_value> splash_point() {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 24; i += 4) f.push_back({0x3C8 + i, 4, peek32(0x800B51C4 + i)});
    return f;
  }
  // A 268-byte work placed at a position record: the record's 8 bytes at
  // +0x14 and its x, y, z << 16 at +0x1C, +0x20, +0x24.
  std::vector<field_value> placed_at(uint32_t record) {
    return {{0x14, 4, peek32(record)},
            {0x18, 4, peek32(record + 4)},
            {0x1C, 4, peek16(record) << 16},
            {0x20, 4, peek16(record + 2) << 16},
            {0x24, 4, peek16(record + 4) << 16}};
  }
  // The rear object following the body: the body's position record
  // (8 bytes) and 16.16 x, y, z copied.
  std::vector<field_value> following() {
    return {{0x14, 4, peek32(kBody + 0x14)}, {0x18, 4, peek32(kBody + 0x18)},
            {0x1C, 4, peek32(kBody + 0x1C)}, {0x20, 4, peek32(kBody + 0x20)},
            {0x24, 4, peek32(kBody + 0x24)}};
  }
  uint32_t dist = 0;
  uint32_t turn = 0;
  uint32_t shot_answer = kShot;
};

TEST_F(LakeFoeMovesTest, EntranceSetsUpAndEndsAtTheFirstWaypointWhenTheSecondIsTheEnd) {
  poke8(0x800C1B61, 1);
  put_halves(0x8011AB5C, {300, 400, 500, 1536});
  put_halves(0x8011AB24 + 32, {310, 0, 490, 0, 0, 0, 0, -1});  // room 1: waypoint 0, then the end
  poke16(0x8011ABA4, 5);
  poke32(kBody + 0x460, 0x8011AAF0);
  dist = 0x800000;  // far from the player
  // The set-up, then the path at once: turn to waypoint 0, speed up (far
  // from the player) and move; waypoint 0 reached, the end point next.
  expect_calls({{"func_80031BEC", {kBody + 0x14, 0x8011AB44, 1536, 64}},
                {"func_800303CC", {kBody + 0x14, 0x800B51C4}},
                {"func_8002FEA4", {kBody, 416, 0, 0}}});
  std::vector<field_value> fields = {
      {0x0A, 1, 2}, {0x0B, 1, 0}, {0x14, 2, 300}, {0x16, 2, 400}, {0x18, 2, 500},
      {0x1C, 4, 300u << 16}, {0x20, 4, 400u << 16}, {0x24, 4, 500u << 16}, {0x44, 2, 416},
      {0x4C, 2, 64}, {0x56, 2, 1536}, {0xAC, 1, 3}, {0x380, 2, 0x427C}, {0x384, 2, 5},
      {0x386, 2, 0}, {0x3E4, 4, 1}, {0x454, 4, 0x8011AB4C}, {0x45A, 2, 1119},
      {0x460, 4, 0x8011AAF2}};
  for (uint32_t j : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u}) fields.push_back({0xFB + 4 * j, 1, 255});
  // The start-up's flags without the animation and volley bits, the
  // animation bit set.
  expect_effect(kBody, fields);
  const uint32_t part2 = peek8(kBody + 0xFB + 8);
  call(kEntrance, kBody);
  EXPECT_EQ(peek8(kBody + 0xAC), 3u);
  EXPECT_EQ(peek_s16(kBody + 0x45A), 1119);
  EXPECT_EQ(peek32(kBody + 0x460), 0x8011AAF2u);
  EXPECT_EQ(peek16(kBody + 0x44), 384u + 32u);
  EXPECT_EQ(peek_s32(kBody + 0x1C), 300 * 65536);
  EXPECT_EQ(peek16(kBody + 0x56), 1536u);
  for (uint32_t j : {0u, 1u, 3u, 8u}) EXPECT_EQ(peek8(kBody + 0xFB + 4 * j), 255u) << j;
  EXPECT_EQ(peek8(kBody + 0xFB + 8), part2) << "part 2 keeps its display byte";
  EXPECT_EQ(peek8(kBody + 0x0A), 2u) << "the body stands at waypoint 0: the path is done";
  EXPECT_EQ(peek32(kBody + 0x454), 0x8011AB24u + 32 + 8);
  EXPECT_EQ(peek16(kBody + 0x384), 5u) << "group 0's timer";
  EXPECT_EQ(peek32(kBody + 0x3E4), 1u);
}

TEST_F(LakeFoeMovesTest, RiseShowsTheGroupsOneByOneThenAsksForTheFight) {
  put_halves(0x8011ABA4, {2, 0xFF04, 0, 0, 1, 0x06FF, 0, 0});  // group 0: part 4; group 1: none
  put_halves(0x8011ABA4 + 16, {1, 0xFF05, 0, 0, 1, 0xFF07, 0, 0});
  poke8(0x8011ABA4 + 3, 0xFF);
  for (uint32_t j = 0; j < 9; ++j) poke8(kBody + 0xFB + 4 * j, 255);
  poke8(kBody + 0x0A, 2);
  poke8(kBody + 0x0B, 0);
  poke16(kBody + 0x384, 2);
  poke16(kBody + 0x45A, 1000);
  poke8(0x1F800002, 0x08);  // no splash ahead
  dist = 0x10000;          // near the end point
  poke16(kBody + 0x44, 0);
  constexpr uint32_t kEnd = 0x8011AB24 + 8 * 3;
  poke32(kBody + 0x454, kEnd);
  poke32(kBody + 0x460, 0x8011AAF0);
  poke16(kBody + 0x56, 100);
  turn = 5;
  // Frame by frame: the rise by 32, the group timer, and the group shown
  // (part 4; none; part 5; part 7) as its timer runs out.
  const std::vector<std::vector<field_value>> frames = {
      {{0x384, 2, 1}},
      {{0x0B, 1, 1}, {0x10B, 1, 0}, {0x384, 2, 1}},
      {{0x0B, 1, 2}, {0x384, 2, 1}},
      {{0x0B, 1, 3}, {0x10F, 1, 0}, {0x384, 2, 1}},
      {{0x0B, 1, 4}, {0x117, 1, 0}, {0x384, 2, 0}},
  };
  std::vector<uint32_t> groups;
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    std::vector<field_value> fields = frames[i];
    fields.insert(fields.end(), {{0x56, 2, 105 + 5 * i}, {0x45A, 2, 968 - 32 * i},
                                 {0x3E4, 4, i + 1}});
    expect_calls({{"func_80031BEC", {kBody + 0x14, kEnd, 100 + 5 * i, 64}},
                  {"func_800303CC", {kBody + 0x14, kEnd}}});
    expect_effect(kBody, fields);
    call(kEntrance, kBody);
    groups.push_back(peek8(kBody + 0x0B));
  }
  EXPECT_EQ(groups, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(peek8(kBody + 0xFB + 16), 0u) << "part 4 shown";
  EXPECT_EQ(peek8(kBody + 0xFB + 20), 0u) << "part 5 shown";
  EXPECT_EQ(peek8(kBody + 0xFB + 28), 0u) << "part 7 shown";
  EXPECT_EQ(peek_s16(kBody + 0x45A), 1000 - 5 * 32) << "rising while groups remain";
  // All groups shown at speed 0: the rise ends and asks for the fight.
  expect_calls({{"func_80031BEC", {kBody + 0x14, kEnd, 125, 64}},
                {"func_800303CC", {kBody + 0x14, kEnd}}});
  expect_effect(kBody, {{0x0A, 1, 3}, {0x56, 2, 130}, {0x380, 2, 0x467D}, {0x3E4, 4, 6},
                        {0x460, 4, 0x8011AAF2}});
  call(kEntrance, kBody);
  EXPECT_EQ(peek8(kBody + 0x0A), 3u);
  EXPECT_EQ(peek16(kBody + 0x380) & 1, 1u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "no move at speed 0 near the end";
}

TEST_F(LakeFoeMovesTest, ChaseSlowsNearThePlayerAndMayRunBackwards) {
  const struct {
    int start;
    std::vector<int> speeds;
  } cases[] = {
      {256, {224, 192, 160, 128, 96, 64, 32, 0, 0}},
      {144, {112, 80, 48, 16, -16, -48, -80, -112, -144}},
  };
  dist = 100;
  uint32_t frames = 0;
  auto chase_calls = [this](int speed) {
    expect_calls({{"func_800303CC", {kBody + 0x14, 0x800B51C4}},
                  {"func_80031BEC", {kBody + 0x14, 0x800B51C4, 0x200, 64}},
                  {"func_8002FEA4", {kBody, uint32_t(speed), 0, 0}}});
  };
  for (const auto& c : cases) {
    poke8(kBody + 0x0A, 1);
    poke16(kBody + 0x44, uint32_t(c.start));
    std::vector<int> got;
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      chase_calls(c.speeds[i]);
      expect_effect(kBody, {{0x44, 2, uint32_t(c.speeds[i])}, {0x3E4, 4, ++frames}});
      call(kChase, kBody);
      got.push_back(peek_s16(kBody + 0x44));
    }
    EXPECT_EQ(got, c.speeds) << c.start;
  }
  // Far away it speeds up by 16 while at most 255; after 1450 frames it asks.
  dist = 0x800000;
  poke16(kBody + 0x44, 255);
  poke32(kBody + 0x3E4, 1450);
  poke16(kBody + 0x380, 0x0400);
  chase_calls(271);
  expect_effect(kBody, {{0x44, 2, 271}, {0x3E4, 4, 1451}});
  call(kChase, kBody);
  EXPECT_EQ(peek16(kBody + 0x44), 271u);
  EXPECT_EQ(peek16(kBody + 0x380), 0x0400u) << "frame 1450 is not yet over";
  chase_calls(271);
  expect_effect(kBody, {{0x380, 2, 1}, {0x3E4, 4, 1452}});
  call(kChase, kBody);
  EXPECT_EQ(peek16(kBody + 0x380), 1u);
  EXPECT_EQ(peek16(kBody + 0x44), 271u);
}

// On the path to waypoint 2 the splash counter runs: a splash at the
// player when it is 0, one every 64 frames, with the volley on; the other
// waypoints have none.
TEST_F(LakeFoeMovesTest, TheWayToWaypoint2ThrowsASplashEvery64Frames) {
  poke8(0x800C1B61, 0);
  put_halves(kBody + 20, {100, -1, 200});
  for (uint32_t i = 0; i < 4; ++i) put_halves(0x8011AB24 + 8 * i, {9000, 0, 9000, 0});
  dist = 0x800000;
  const struct {
    uint32_t waypoint, counter, counter_after;
    size_t splashes;
    uint32_t control_after;
  } cases[] = {{2, 0, 1, 1, 0x0602}, {2, 1, 2, 0, 0x0602}, {2, 63, 0, 0, 0x0602},
               {1, 0, 0, 0, 0x0202}, {3, 5, 5, 0, 0x0202}};
  uint32_t frames = 0;
  for (const auto& c : cases) {
    import_calls.clear();
    poke8(kBody + 0x0A, 1);
    poke16(kBody + 0x384, c.waypoint);
    poke16(kBody + 0x386, c.counter);
    poke16(kBody + 0x380, 0x0202);
    poke16(kBody + 0x44, 100);
    const uint32_t waypoint = 0x8011AB24 + 8 * c.waypoint;
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kBody + 0x14, waypoint, 0x200, 64}},
        {"func_800303CC", {kBody + 0x14, 0x800B51C4}},
        {"func_8002FEA4", {kBody, 132, 0, 0}}};
    if (c.splashes) {
      const auto splash = splash_at_player_calls(0);
      calls.insert(calls.end(), splash.begin(), splash.end());
    }
    expect_calls(calls);
    std::vector<field_value> fields = {{0x44, 2, 132}, {0x380, 2, c.control_after},
                                       {0x386, 2, c.counter_after}, {0x3E4, 4, ++frames},
                                       {0x454, 4, waypoint}};
    if (c.splashes) {
      const auto point = splash_point();
      fields.insert(fields.end(), point.begin(), point.end());
    }
    expect_effect(kBody, fields);
    call(kEntrance, kBody);
    EXPECT_EQ(peek16(kBody + 0x384), c.waypoint) << "still ahead";
    EXPECT_EQ(peek32(kBody + 0x454), 0x8011AB24u + 8 * c.waypoint);
    EXPECT_EQ(peek16(kBody + 0x386), c.counter_after) << c.waypoint << " " << c.counter;
    EXPECT_EQ(calls_of("Swing_Camera2").size(), c.splashes);
    EXPECT_EQ(control(), c.control_after);
    EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{132});
  }
}

// Towards the end point: near it (squared distance below 0x20000) the speed
// falls by 64 and the body moves, until it stands; farther off it gains 32
// while below 768. With the groups all shown and the speed 0 it has risen.
TEST_F(LakeFoeMovesTest, TheRiseSlowsToTheEndPoint) {
  const struct {
    uint32_t dist;
    int speed, speed_after;
    std::vector<uint32_t> moves;
    uint32_t step_after;
  } cases[] = {
      {0x1FFFF, 128, 64, {64}, 2}, {0x1FFFF, 64, 0, {0}, 3},    {0x1FFFF, 0, 0, {}, 3},
      {0x20000, 736, 768, {768}, 2}, {0x20000, 768, 768, {768}, 2}, {0x20000, 0, 32, {32}, 2},
  };
  uint32_t frames = 0;
  for (const auto& c : cases) {
    import_calls.clear();
    poke8(kBody + 0x0A, 2);
    poke8(kBody + 0x0B, 4);
    poke32(kBody + 0x454, 0x8011AB24);
    poke16(kBody + 0x380, 0x0200);
    poke16(kBody + 0x44, uint32_t(c.speed));
    poke32(kBody + 0x460, 0x8011AAF0);
    dist = c.dist;
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kBody + 0x14, 0x8011AB24, 0x200, 64}},
        {"func_800303CC", {kBody + 0x14, 0x8011AB24}}};
    for (uint32_t speed : c.moves) calls.push_back({"func_8002FEA4", {kBody, speed, 0, 0}});
    expect_calls(calls);
    std::vector<field_value> fields = {{0x44, 2, uint32_t(c.speed_after)}, {0x3E4, 4, ++frames}};
    if (c.step_after == 3)
      fields.insert(fields.end(), {{0x0A, 1, 3}, {0x380, 2, 0x0201}, {0x460, 4, 0x8011AAF2}});
    expect_effect(kBody, fields);
    call(kEntrance, kBody);
    EXPECT_EQ(peek_s16(kBody + 0x44), c.speed_after) << c.dist << " " << c.speed;
    EXPECT_EQ(args_of("func_8002FEA4", 1), c.moves);
    EXPECT_EQ(peek8(kBody + 0x0A), c.step_after);
    EXPECT_EQ(control(), c.step_after == 3 ? 0x0201u : 0x0200u);
    EXPECT_EQ(peek32(kBody + 0x460), c.step_after == 3 ? 0x8011AAF2u : 0x8011AAF0u);
    EXPECT_EQ(args_of("func_800303CC", 1), std::vector<uint32_t>{0x8011AB24});
  }
}

// The chase's first frame: the swim animation, pace 32, speed 128 and the
// animation on, then the first chase frame at once.
TEST_F(LakeFoeMovesTest, TheChaseStartsAt128AndChasesAtOnce) {
  poke8(kBody + 0x0A, 0);
  poke8(kBody + 0xAC, 9);
  poke16(kBody + 0x4C, 0);
  poke16(kBody + 0x44, 999);
  poke32(kBody + 0x3E4, 777);
  poke16(kBody + 0x380, 0x0004);
  poke16(kBody + 0x56, 100);
  dist = 0x800000;
  turn = uint32_t(-20);
  expect_calls({{"func_800303CC", {kBody + 0x14, 0x800B51C4}},
                {"func_80031BEC", {kBody + 0x14, 0x800B51C4, 100, 64}},
                {"func_8002FEA4", {kBody, 144, 0, 0}}});
  expect_effect(kBody, {{0x0A, 1, 1}, {0xAC, 1, 3}, {0x44, 2, 144}, {0x4C, 2, 32}, {0x56, 2, 80},
                        {0x380, 2, 0x0204}, {0x3E4, 4, 1}});
  call(kChase, kBody);
  EXPECT_EQ(peek8(kBody + 0xAC), 3u);
  EXPECT_EQ(peek8(kBody + 0x0A), 1u);
  EXPECT_EQ(peek16(kBody + 0x4C), 32u);
  EXPECT_EQ(peek16(kBody + 0x44), 144u);
  EXPECT_EQ(peek32(kBody + 0x3E4), 1u);
  EXPECT_EQ(control(), 0x0204u);
  EXPECT_EQ(peek16(kBody + 0x56), 80u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{144});
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], 0x800B51C4u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 64u);
}

TEST_F(LakeFoeMovesTest, WatchWithoutOuterVolumesOnlySwitchesTheVolleyOn) {
  poke16(kBody + 0x380, 0x0002);
  poke16(kBody + 0x56, 0x111);
  poke16(0x800B5206, 0x321);  // the player's heading
  aim_answer = 1;
  expect_calls({});
  expect_effect(kBody, {{0x0A, 1, 1}, {0xAC, 1, 3}, {0x380, 2, 0x0602}});
  call(kWatch, kBody);
  EXPECT_EQ(peek16(kBody + 0x380), 0x0602u);
  EXPECT_TRUE(calls_of("func_80031EF0").empty());
  // With volume 1 alive the player in front asks for the next behaviour;
  // mark 1 with volume 1 sounds 323.
  poke16(kBody + 0x380, 0x0004);
  poke8(kBody + 0xA6, 1);
  expect_calls({{"func_80031EF0", {kBody + 0x14, 0x111, 256, 0x800B51C4, 0x321, 2048}},
                {"Sound_call2", {323, kBody + 0x14}}});
  expect_effect(kBody, {{0x380, 2, 0x0005}});
  call(kWatch, kBody);
  EXPECT_EQ(peek16(kBody + 0x380) & 1, 1u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{323});
}

TEST_F(LakeFoeMovesTest, StrikeLandsOnlyOnAPartMark) {
  int fx_calls = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    return fx_calls++ == 0 ? kFx : 0u;  // the spark; no water works
  });
  poke16(kBody + 0x380, 0x000C);
  poke8(kBody + 0x0A, 0);
  // Both arms: strike 1 (the alternation bit 0, then flipped).
  expect_calls({});
  expect_effect(kBody, {{0x0A, 1, 2}, {0xAC, 1, 1}, {0x380, 2, 0x060C}, {0x38F, 1, 1}});
  call(kStrike, kBody);
  EXPECT_EQ(peek8(kBody + 0xAC), 1u);
  EXPECT_EQ(peek8(kBody + 0x38F), 1u);
  poke8(kBody + 0xA6, 0x0F);
  for (int i = 0; i < 3; ++i) {
    expect_calls({});
    expect_effect(kBody, {});
    call(kStrike, kBody);
  }
  EXPECT_EQ(peek8(kBody + 0x0A), 2u) << "a mark below 16 never lands";
  EXPECT_TRUE(calls_of("func_800341BC").empty());
  put_halves(kBody + 0x180 + 8 * 4, {11, 22, 33, 0});
  poke8(kBody + 0xA6, 0x42);
  // Part 4's mark: the spark at the part, the splash at the player, the
  // hit on the player, and cue 2's sound.
  std::vector<port_test::expected_call> calls = {{"func_80031618"}};
  const auto splash = splash_at_player_calls(0);
  calls.insert(calls.end(), splash.begin(), splash.end());
  calls.push_back({"func_800341BC",
                   {0x800B51C4, 96, 0, 0x8000, 0x40, kBody + 0x464, 0x04000007, 0, 0x80}});
  calls.push_back({"Sound_call2", {339, kBody + 0x14}});
  expect_calls(calls);
  expect_effect(kBody, merged({{{0x0A, 1, 3}}, splash_point()}));
  expect_effect(kFx, {{0x00, 1, 9}, {0x02, 2, 0x30F}, {0x0C, 1, 0}, {0x1C, 2, 11}, {0x1E, 2, 22},
                      {0x20, 2, 33}});
  const uint32_t past_z = peek16(kFx + 0x22);
  call(kStrike, kBody);
  EXPECT_EQ(peek8(kBody + 0x0A), 3u);
  EXPECT_EQ(peek16(kFx + 2), 0x30Fu);
  EXPECT_EQ(peek8(kFx), 9u);
  EXPECT_EQ(words(kFx + 0x1C, 2), (std::vector<uint32_t>{0x0016000B, 0x00000021 | past_z << 16}));
  const auto hit = calls_of("func_800341BC");
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0].args[0], 0x800B51C4u);
  EXPECT_EQ(hit[0].args[5], kBody + 0x464);
  EXPECT_EQ(hit[0].args[6], 0x04000007u) << "the class record's strike damage";
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{339});
}

// With one arm lost the strike takes the living arm's animation; after a
// strike's last frame the player still in front gets another, else the
// next behaviour is asked for. Past step 3 only the sounds run.
TEST_F(LakeFoeMovesTest, TheStrikeTakesTheLivingArmAndRepeatsWhileThePlayerIsInFront) {
  const struct {
    uint32_t control, anim;
  } arms[] = {{0x0004, 1}, {0x0008, 2}, {0x0000, 2}};
  for (const auto& a : arms) {
    poke16(kBody + 0x380, a.control);
    poke8(kBody + 0x0A, 0);
    poke8(kBody + 0x38F, 1);
    poke8(kBody + 0xA6, 0);
    expect_calls({});
    expect_effect(kBody, {{0x0A, 1, 2}, {0xAC, 1, a.anim}, {0x380, 2, a.control | 0x0600},
                          {0x38F, 1, 1}});
    call(kStrike, kBody);
    EXPECT_EQ(peek8(kBody + 0xAC), a.anim) << a.control;
    EXPECT_EQ(peek8(kBody + 0x38F), 1u) << "the alternation stays";
    EXPECT_EQ(peek8(kBody + 0x0A), 2u);
    EXPECT_EQ(control(), a.control | 0x0600);
  }
  const struct {
    uint32_t anim_control, aim;
    uint32_t step_after, anim_after, control_after;
  } recover[] = {{0x7F, 1, 3, 2, 0x0600}, {0x80, 1, 1, 0, 0x0600}, {0xFF, 0, 3, 2, 0x0601}};
  for (const auto& r : recover) {
    import_calls.clear();
    poke8(kBody + 0x0A, 3);
    poke8(kBody + 0xAC, 2);
    poke8(kBody + 0xA7, r.anim_control);
    poke8(kBody + 0xA6, 0x10);
    poke16(kBody + 0x380, 0x0600);
    poke16(kBody + 0x56, 300);
    aim_answer = r.aim;
    poke16(0x800B5206, 0x321);  // the player's heading
    if (r.anim_control & 0x80)
      expect_calls({{"func_80031EF0", {kBody + 0x14, 300, 256, 0x800B51C4, 0x321, 2048}}});
    else
      expect_calls({});
    expect_effect(kBody, {{0x0A, 1, r.step_after}, {0xAC, 1, r.anim_after},
                          {0x380, 2, r.control_after}});
    call(kStrike, kBody);
    EXPECT_EQ(peek8(kBody + 0x0A), r.step_after) << r.anim_control << " " << r.aim;
    EXPECT_EQ(peek8(kBody + 0xAC), r.anim_after);
    EXPECT_EQ(control(), r.control_after);
    const auto aim = calls_of("func_80031EF0");
    ASSERT_EQ(aim.size(), r.anim_control & 0x80 ? 1u : 0u);
    if (!aim.empty()) {
      EXPECT_EQ(aim[0].args[0], kBody + 20);
      EXPECT_EQ(aim[0].args[1], 300u);
      EXPECT_EQ(aim[0].args[2], 256u);
      EXPECT_EQ(aim[0].args[3], 0x800B51C4u);
    }
    EXPECT_TRUE(calls_of("Sound_call2").empty()) << "a cue nibble of 0";
  }
  for (uint32_t cue : {1u, 2u, 3u}) {
    import_calls.clear();
    poke8(kBody + 0x0A, 4);
    poke8(kBody + 0xA6, 0x50 | cue);
    poke16(kBody + 0x380, 0x0600);
    if (cue == 1) expect_calls({{"Sound_call2", {338, kBody + 0x14}}});
    else if (cue == 2) expect_calls({{"Sound_call2", {339, kBody + 0x14}}});
    else expect_calls({});
    expect_effect(kBody, {});
    call(kStrike, kBody);
    EXPECT_EQ(peek8(kBody + 0x0A), 4u);
    EXPECT_EQ(control(), 0x0600u);
    EXPECT_EQ(args_of("Sound_call2"),
              cue == 1 ? std::vector<uint32_t>{338}
                       : cue == 2 ? std::vector<uint32_t>{339} : std::vector<uint32_t>{});
    EXPECT_TRUE(calls_of("func_800341BC").empty());
  }
}

TEST_F(LakeFoeMovesTest, SplashAtThePlayerThrowsTwoWaterWorksAndSwingsTheCamera) {
  std::vector<uint32_t> rands = {2, 0x13};  // r2's bits outside 0x60 << 5 do not count
  answer_import("rand", [&](const port_test::import_call&) {
    if (rands.empty()) return 0u;  // the sprite burst's
    const uint32_t r = rands.front();
    rands.erase(rands.begin());
    return r;
  });
  answer_import("func_80031198", [](const port_test::import_call&) { return 0xFF0u; });
  int fx_calls = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t works[] = {kFx, kFx + 72};
    return fx_calls < 2 ? works[fx_calls++] : 0u;  // the two water works only
  });
  put_words(0x800B51C4, {0x00110022, 0x5A5A0033});
  put_words(0x800B51CC, {0x00220000, 0x00110000, 0x00330000, 0xA5A5A5A5});
  expect_calls(splash_at_player_calls(0x50, 8192));
  expect_effect(kBody, {{0x3C8, 4, 0x00110022}, {0x3CC, 4, 0x5A5A0033}, {0x3D0, 4, 0x00220000},
                        {0x3D4, 4, 0x00110000}, {0x3D8, 4, 0x00330000}, {0x3DC, 4, 0xA5A5A5A5}});
  // The two water works at the point, on the water line.
  for (uint32_t k = 0; k < 2; ++k)
    expect_effect(kFx + 72 * k, {{0x00, 1, 5}, {0x02, 2, 0x0010 | k << 8}, {0x0C, 1, 0},
                                 {0x38, 2, 0x22}, {0x3A, 2, 0xFFFF}, {0x3C, 2, 0x33},
                                 {0x3E, 2, 0x5A5A}});
  call(kSplashAtPlayer, kBody);
  EXPECT_EQ(words(kBody + 0x3C8, 2), (std::vector<uint32_t>{0x00110022, 0x5A5A0033}));
  EXPECT_EQ(words(kBody + 0x3D0, 4),
            (std::vector<uint32_t>{0x00220000, 0x00110000, 0x00330000, 0xA5A5A5A5}))
      << "the splash point from the player's (the move is recorded, not made)";
  const auto move = calls_of("func_8002FFC4");
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].args[2], (0xFF0u + 0x60u) & 0xFFF);
  EXPECT_EQ(move[0].args[3], 4096u + 2048u * 2);
  EXPECT_EQ(args_of("Swing_Camera2"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek16(kFx + 2), 0x0010u);
  EXPECT_EQ(peek16(kFx + 72 + 2), 0x0110u);
  EXPECT_EQ(peek8(kFx + 72), 5u);
  EXPECT_EQ(peek16(kFx + 0x3A), 0xFFFFu);
}

// The splash ahead of the rising body: the work point from the body's
// place, moved 4096 along its heading, two water works there at the water
// line, then a burst of sprites.
TEST_F(LakeFoeMovesTest, SplashAheadThrowsWaterFromTheBodysPlace) {
  put_svector(kBody + 20, 300, -40, -700);
  put_words(kBody + 28, {300u << 16, uint32_t(-40) << 16, uint32_t(-700) << 16});
  poke16(kBody + 0x56, 1234);
  answer_import("rand", [](const port_test::import_call&) { return 1u; });
  int fx_calls = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t works[] = {kFx, kFx + 72};
    return fx_calls < 2 ? works[fx_calls++] : 0u;
  });
  std::vector<uint8_t> point, point16;
  answer_import("func_8002FFC4", [&](const port_test::import_call& c) {
    point = bytes(c.args[0], 8);
    point16 = bytes(c.args[1], 16);
    return 0u;
  });
  std::vector<port_test::expected_call> calls = {
      {"func_8002FFC4", {kBody + 0x3C8, kBody + 0x3D0, 1234, 4096, 0, 0}},
      {"func_80031618"},
      {"func_80031618"},
      {"rand"}};
  for (int i = 0; i < 8; ++i) calls.insert(calls.end(), {{"func_80031618"}, {"rand"}});
  expect_calls(calls);
  // The body's place with its fourth halfword and its 16.16 place with the
  // word after it.
  const uint32_t w4 = peek16(kBody + 0x1A), pad = peek32(kBody + 0x28);
  expect_effect(kBody, {{0x3C8, 2, 300}, {0x3CA, 2, uint32_t(-40)}, {0x3CC, 2, uint32_t(-700)},
                        {0x3CE, 2, w4}, {0x3D0, 4, 300u << 16}, {0x3D4, 4, uint32_t(-40) << 16},
                        {0x3D8, 4, uint32_t(-700) << 16}, {0x3DC, 4, pad}});
  for (uint32_t k = 0; k < 2; ++k)
    expect_effect(kFx + 72 * k, {{0x00, 1, 5}, {0x02, 2, 0x0010 | k << 8}, {0x0C, 1, 0},
                                 {0x38, 2, 300}, {0x3A, 2, 0xFFFF}, {0x3C, 2, uint32_t(-700)},
                                 {0x3E, 2, w4}});
  call(0x80106F6C, kBody);
  const auto move = calls_of("func_8002FFC4");
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].args[0], kBody + 0x3C8);
  EXPECT_EQ(move[0].args[1], kBody + 0x3D0);
  EXPECT_EQ(move[0].args[2], 1234u);
  EXPECT_EQ(move[0].args[3], 4096u);
  EXPECT_EQ(move[0].args[4], 0u);
  EXPECT_EQ(move[0].args[5], 0u);
  EXPECT_EQ(point, bytes(kBody + 20, 8));
  EXPECT_EQ(point16, bytes(kBody + 28, 16));
  for (uint32_t w : {kFx, kFx + 72}) {
    EXPECT_EQ(peek8(w), 5u);
    EXPECT_EQ(peek8(w + 2), 0x10u);
    EXPECT_EQ(peek8(w + 0x0C), 0u);
    EXPECT_EQ(peek16(w + 0x38), 300u);
    EXPECT_EQ(peek16(w + 0x3A), 0xFFFFu);
    EXPECT_EQ(peek16(w + 0x3C), uint16_t(-700));
  }
  EXPECT_GE(calls_of("func_80031618").size(), 3u) << "the burst asks for its sprites";
}

// The volley's next: the timer word cleared, the volley state on by one.
TEST_F(LakeFoeMovesTest, VolleyNextClearsTheTimerAndMovesOn) {
  poke8(kBody + 0x434, 0);  // the volley's first state; its step and count as they stand
  const std::vector<uint8_t> before = bytes(kBody + 0x430, 8);
  expect_calls({});
  expect_effect(kBody, {{0x434, 1, 1}, {0x438, 4, 0}});
  call(0x801060E0, kBody);
  EXPECT_EQ(peek32(kBody + 0x438), 0u);
  EXPECT_EQ(bytes(kBody + 0x434, 4), (std::vector<uint8_t>{1, before[5], before[6], before[7]}));
  EXPECT_EQ(bytes(kBody + 0x430, 4), std::vector<uint8_t>(before.begin(), before.begin() + 4));
}

TEST_F(LakeFoeMovesTest, TurretStopsAtTheEdgeOfItsWindow) {
  const uint32_t ch = kBody + 0x424;
  poke8(ch + 1, 1);
  put_halves(ch + 4, {390, 20});  // angle 390 + 20: (410 + 400) & 0xFFF = 810
  expect_calls({});
  expect_effect(kBody, {{0x425, 1, 0}});
  call(kTurret, kBody);
  EXPECT_EQ(peek8(ch + 1), 0u);
  EXPECT_EQ(peek16(ch + 4), 390u);
  // A new speed from the table by the random word, a wait of 16 to 47.
  poke16(kBody + 0x382, 0x0D);
  poke8(0x8011ABC4 + 5, uint32_t(-7));
  answer_import("rand", [](const port_test::import_call&) { return 0x3Fu; });
  expect_calls({{"rand"}});
  expect_effect(kBody, {{0x425, 1, 1}, {0x426, 1, 0}, {0x427, 1, 46}, {0x42A, 2, uint32_t(-7)}});
  call(kTurret, kBody);
  EXPECT_EQ(peek_s16(ch + 6), -7);
  EXPECT_EQ(peek8(ch + 3), 16u + 31u - 1u) << "set to 47, then the first wait frame";
}

TEST_F(LakeFoeMovesTest, TurretFiresOnlyInItsSideWindowAndAtMostEvery20Frames) {
  const uint32_t ch = kBody + 0x42C;
  poke8(kBody + 0x38E, 1);
  poke8(ch + 1, 1);
  poke16(kBody + 0x56, 0xF80);  // with the angle, past a full turn
  put_halves(ch + 4, {0, 1});
  // Part 7 off the origin, the body 240 above the player's height, the
  // player 2400 away.
  put_halves(kBody + 0x1B8, {0x111, -0x222, 0x333, 0x0A0A});
  poke16(kBody + 0x16, uint16_t(-300));
  poke16(0x800B51C6, uint16_t(-60));
  answer_import("func_80030374", [](const port_test::import_call&) { return 2400u; });
  // The shot: flags 3, classes 0x06/0x80, at part 7, heading the turret's
  // direction turned round, reach 2400 / 24, drop 240 x 52429 >> 20.
  const auto shot = [this](uint32_t angle) {
    std::vector<field_value> f = placed_at(kBody + 0x1B8);
    f.insert(f.end(), {{0, 1, 3}, {2, 2, 0x8006}, {0x64, 2, ((angle + 0xF80) & 0xFFF) ^ 0x800},
                       {0x9C, 4, 100}, {0xA0, 4, (240 * 52429) >> 20}});
    return f;
  };
  const struct {
    int d;
    bool fires;
  } cases[] = {{0, false}, {-33, true}, {-32, false}, {-159, true}, {-160, false}};
  // The turn from part 7 to the player at the turret's direction turned
  // round; a shot from the part, moved by the muzzle offset (0 here), its
  // reach and height, and its sound.
  auto turret_calls = [](uint32_t angle, bool fires) {
    const uint32_t dir = ((angle + 0xF80) & 0xFFF) ^ 0x800;
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kBody + 0x1B8, 0x800B51C4, dir, 2048}}};
    if (fires)
      calls.insert(calls.end(), {{"func_80031518"},
                                 {"func_8002FFC4", {kShot + 0x14, kShot + 0x1C, dir, 0, 0, 0}},
                                 {"func_80030374", {0x800B51C4, kBody + 0x14}},
                                 {"Sound_call2", {325, kShot + 0x14}}});
    return calls;
  };
  uint32_t angle = 0;
  for (const auto& c : cases) {
    poke8(ch + 2, 0);
    poke8(ch + 3, 0);
    turn = uint32_t(c.d);
    import_calls.clear();
    ++angle;
    expect_calls(turret_calls(angle, c.fires));
    std::vector<field_value> fields = {{0x430, 2, angle}};
    if (c.fires) fields.push_back({0x42E, 1, 20});
    expect_effect(kBody, fields);
    expect_effect(kShot, c.fires ? shot(angle) : std::vector<field_value>{});
    call(kTurret, kBody);
    EXPECT_EQ(calls_of("func_80031518").size(), c.fires ? 1u : 0u) << c.d;
    EXPECT_EQ(peek8(ch + 2), c.fires ? 20u : 0u);
  }
  turn = uint32_t(-40);
  import_calls.clear();
  poke8(ch + 2, 0);
  int shots = 0;
  uint32_t cooldown = 0;
  for (int frame = 0; frame < 41; ++frame) {
    SCOPED_TRACE(frame);
    put_halves(ch + 4, {0, 1});
    const size_t before = calls_of("func_80031518").size();
    if (cooldown) --cooldown;
    const bool fires = cooldown == 0;
    if (fires) cooldown = 20;
    expect_calls(turret_calls(1, fires));
    expect_effect(kBody, {{0x430, 2, 1}, {0x42E, 1, cooldown}});
    expect_effect(kShot, fires ? shot(1) : std::vector<field_value>{});
    call(kTurret, kBody);
    if (calls_of("func_80031518").size() > before) ++shots;
  }
  EXPECT_EQ(shots, 3) << "frames 0, 20 and 40 (the cooldown falls before the test)";
  EXPECT_EQ(peek16(kShot + 2), 0x8006u);
  EXPECT_EQ(peek8(kShot), 3u);
  EXPECT_EQ(peek16(kShot + 0x64), 0x781u) << "(1 + 0xF80) & 0xFFF, turned round";
}

TEST_F(LakeFoeMovesTest, VolleyWithCount0RestsAfterIntervalPlus1Frames) {
  put_words(0x8011AAF0, {0x00000300});  // count 0, interval 3
  poke32(kBody + 0x460, 0x8011AAF0);
  expect_calls({});
  expect_effect(kBody, {{0x435, 1, 2}, {0x436, 1, 0}, {0x437, 1, 1}, {0x438, 2, 3}, {0x43A, 2, 3}});
  call(kVolleyStep, kBody);
  EXPECT_EQ(peek8(kBody + 0x435), 2u);
  // The timer runs 2, 1, 0, then below 0: the last "shot" is the rest.
  const std::vector<std::vector<field_value>> rest_frames = {
      {{0x438, 2, 2}}, {{0x438, 2, 1}}, {{0x438, 2, 0}},
      {{0x435, 1, 1}, {0x437, 1, 0}, {0x438, 2, 3}, {0x38C, 2, 120}}};
  int frames = 0;
  while (peek16(kBody + 0x38C) == 0 && frames < 10) {
    expect_calls({});
    if (frames < 4) expect_effect(kBody, rest_frames[size_t(frames)]);
    call(kVolleyStep, kBody);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(peek16(kBody + 0x38C), 120u);
  EXPECT_EQ(peek8(kBody + 0x435), 1u);
  EXPECT_TRUE(calls_of("func_80031518").empty()) << "no missile";
  // Count 3: three missiles on alternating sides, one every 2 frames.
  put_halves(0x8011ABE4, {2, 3, 5});  // the launch offset: 32 ahead, 48 up, 80 aside
  put_words(0x8011AAF0, {0x00000103});
  poke16(kBody + 0x38C, 0);
  expect_calls({});
  expect_effect(kBody, {{0x435, 1, 2}, {0x437, 1, 4}, {0x438, 2, 1}, {0x43A, 2, 1}});
  call(kVolleyStep, kBody);
  // A missile from part 2 on side 1, 0, 1 every second frame, then the rest.
  auto missile = [](int32_t side) {
    return std::vector<port_test::expected_call>{
        {"func_80031518"},
        {"func_8002FFC4", {kShot + 0x14, kShot + 0x1C, 0x200, 32, 48, uint32_t(side)}},
        {"RotMatrixYXZ", {kBody + 0x3C8, kShot + 0x8C}},
        {"ScaleMatrix", {kShot + 0x8C, kBody + 0x3D0}},
        {"Sound_call2", {324, kBody + 0x14}}};
  };
  const struct {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
  } burst[] = {
      {{}, {{0x438, 2, 0}}},
      {missile(80), {{0x437, 1, 3}, {0x438, 2, 1}}},
      {{}, {{0x438, 2, 0}}},
      {missile(-80), {{0x437, 1, 2}, {0x438, 2, 1}}},
      {{}, {{0x438, 2, 0}}},
      {missile(80), {{0x437, 1, 1}, {0x438, 2, 1}}},
      {{}, {{0x438, 2, 0}}},
      {{}, {{0x435, 1, 1}, {0x437, 1, 0}, {0x438, 2, 1}, {0x38C, 2, 120}}},
  };
  // The missile: alive, classes 0x00/0x04, at part 2, homing on the
  // player's target point (the recorded mover and matrix calls write
  // nothing).
  put_halves(kBody + 0x190, {0x0123, -0x0456, 0x0789, 0x0B0B});
  std::vector<field_value> missile_fields = placed_at(kBody + 0x190);
  missile_fields.insert(missile_fields.end(), {{0, 1, 1}, {2, 2, 0x400}, {0xB8, 4, 0x800B5558}});
  // The missile's angles (3072, the heading 0x200, 0) and scale 512 in the work point.
  const std::vector<field_value> point = {{0x3C8, 2, 3072}, {0x3CA, 2, 0x200}, {0x3CC, 2, 0},
                                          {0x3D0, 4, 512}, {0x3D4, 4, 512}, {0x3D8, 4, 512}};
  for (const auto& b : burst) {
    expect_calls(b.calls);
    std::vector<field_value> fields = b.fields;
    if (!b.calls.empty()) fields.insert(fields.end(), point.begin(), point.end());
    expect_effect(kBody, fields);
    expect_effect(kShot, b.calls.empty() ? std::vector<field_value>{} : missile_fields);
    call(kVolleyStep, kBody);
  }
  EXPECT_EQ(calls_of("func_80031518").size(), 3u);
  const auto moves = calls_of("func_8002FFC4");
  ASSERT_EQ(moves.size(), 3u);
  std::vector<int32_t> sides;
  for (const auto& mv : moves) sides.push_back(int32_t(mv.args[5]));
  EXPECT_EQ(sides, (std::vector<int32_t>{80, -80, 80})) << "first of four left: even, side 1";
  EXPECT_EQ(moves[0].args[3], 32u);
  EXPECT_EQ(moves[0].args[4], 48u);
  EXPECT_EQ(peek32(kShot + 0xB8), 0x800B5558u);
  EXPECT_EQ(peek16(kShot + 2), 0x400u);
}

TEST_F(LakeFoeMovesTest, RearGuardPlacesItsObjectAndRestsWhenItAnswers) {
  poke32(kBody + 0x450, kCore);
  poke16(kBody + 0x43C, 0);
  put_halves(0x8011ABD4, {1, -2, 3});  // the rear offset
  poke16(0x800B5206, 0x0123);          // the player's heading
  aim_answer = 1;
  also_writes_works_listed(kBody + 0x3E0, 1);  // the object it placed, which it answers
  put_halves(kBody + 0x14, {0x0120, -0x0340, 0x0560, 0x0707});
  put_words(kBody + 0x1C, {0x01200000, 0xFCC00000, 0x05600000});
  // The player behind the core: the object placed at the body, moved
  // behind it by the rear offset x 16.
  const port_test::expected_call rear_move = {
      "func_8002FFC4", {kShot + 0x14, kShot + 0x1C, 0x200, 16, uint32_t(-32), 48}};
  expect_calls({{"func_80031EF0", {kCore + 0x14, 0xA00, 1024, 0x800B51C4, 0x123, 2048}},
                {"func_80031518"},
                rear_move});
  // The start-up's flags and the object counting hits.
  expect_effect(kBody, {{0x43D, 1, 2}, {0x43E, 1, 0}, {0x380, 2, 0x4E7C}, {0x3E0, 4, kShot}});
  // The object: alive, class 2, routine 0, +0x0D = 1, following the body.
  std::vector<field_value> rear = following();
  rear.insert(rear.end(), {{0, 1, 1}, {2, 2, 2}, {4, 1, 0}, {0x0D, 1, 1}});
  expect_effect(kShot, rear);
  call(kRearStep, kBody);
  EXPECT_EQ(peek32(kBody + 0x3E0), kShot);
  EXPECT_EQ(peek16(kShot + 2), 2u);
  EXPECT_EQ(peek8(kShot + 0x0D), 1u);
  EXPECT_EQ(peek16(kBody + 0x380) & 0x0800, 0x0800u);
  EXPECT_EQ(peek8(kBody + 0x43D), 2u);
  poke8(kShot + 0x0C, 1);
  expect_calls({rear_move});
  expect_effect(kBody, {{0x43D, 1, 3}, {0x442, 2, 30}, {0x380, 2, 0x467C}});
  expect_effect(kShot, merged({following(), {{0x0C, 1, 0x81}}}));  // answered: + 0x80
  call(kRearStep, kBody);
  EXPECT_EQ(peek8(kShot + 0x0C), 0x81u);
  EXPECT_EQ(peek16(kBody + 0x442), 30u) << "the class record's rest";
  EXPECT_EQ(peek16(kBody + 0x380) & 0x0800, 0u);
  // The rest runs 29 .. 0, then below 0 the count and the step are cleared.
  poke16(kBody + 0x45E, 4);
  for (uint32_t i = 1; i <= 31; ++i) {
    expect_calls({});
    if (i <= 30) expect_effect(kBody, {{0x442, 2, 30 - i}});
    else expect_effect(kBody, {{0x442, 2, 0xFFFF}, {0x43D, 2, 0}, {0x45E, 2, 0}});
    call(kRearStep, kBody);
  }
  EXPECT_EQ(peek8(kBody + 0x43D), 0u);
  // With the pool full the address is 0 and it tries again.
  shot_answer = 0;
  poke16(kBody + 0x43D, 1);
  expect_calls({{"func_80031EF0", {kCore + 0x14, 0xA00, 1024, 0x800B51C4, 0x123, 2048}},
                {"func_80031518"}});
  expect_effect(kBody, {{0x3E0, 4, 0}});
  call(kRearStep, kBody);
  EXPECT_EQ(peek32(kBody + 0x3E0), 0u);
  EXPECT_EQ(peek8(kBody + 0x43D), 1u);
}

// The rear guard's other paths: no object while the player is not behind
// the core; a placed object that has not answered keeps the guard at step
// 2, following the foe; a hit limit that took the object rests the guard
// at once; past step 3 nothing happens.
TEST_F(LakeFoeMovesTest, TheRearGuardWaitsFollowsAndRests) {
  poke32(kBody + 0x450, kCore);
  put_halves(kCore + 0x14, {40, 50, 60});
  poke16(kBody + 0x56, 0x1300);
  poke16(0x800B5206, 0x0123);
  aim_answer = 0;
  poke16(kBody + 0x43C, 0x0100);
  poke32(kBody + 0x3E0, 0x12345678);
  put_halves(0x8011ABD4, {1, -2, 3});  // the rear offset
  expect_calls({{"func_80031EF0", {kCore + 0x14, 0xB00, 1024, 0x800B51C4, 0x123, 2048}}});
  expect_effect(kBody, {});
  call(kRearStep, kBody);
  EXPECT_EQ(peek8(kBody + 0x43D), 1u);
  EXPECT_EQ(peek32(kBody + 0x3E0), 0x12345678u) << "no object asked for";
  EXPECT_TRUE(calls_of("func_80031518").empty());
  const auto test = calls_of("func_80031EF0");
  ASSERT_EQ(test.size(), 1u);
  EXPECT_EQ(test[0].args[0], kCore + 0x14);
  EXPECT_EQ(test[0].args[1], 0xB00u);
  EXPECT_EQ(test[0].args[2], 1024u);
  EXPECT_EQ(test[0].args[3], 0x800B51C4u);
  EXPECT_EQ(test[0].args[4], 0x123u);
  EXPECT_EQ(test[0].args[5], 2048u);

  // Placed, not yet answered: it follows the foe and the guard stays.
  fill_pattern(kShot, 268);
  poke8(kShot + 0x0C, 0);  // no answer yet
  poke32(kBody + 0x3E0, kShot);
  also_writes_works_listed(kBody + 0x3E0, 1);
  put_halves(kBody + 0x14, {700, -3, 800});
  poke8(kBody + 0x43D, 2);
  poke16(kBody + 0x380, 0x0802);
  poke16(kBody + 0x442, 99);
  import_calls.clear();
  expect_calls({{"func_8002FFC4", {kShot + 0x14, kShot + 0x1C, 0x1300, 16, uint32_t(-32), 48}}});
  expect_effect(kBody, {});
  expect_effect(kShot, following());
  call(kRearStep, kBody);
  EXPECT_EQ(peek8(kBody + 0x43D), 2u);
  EXPECT_EQ(peek16(kBody + 0x380), 0x0802u);
  EXPECT_EQ(peek16(kBody + 0x442), 99u);
  EXPECT_EQ(peek_s16(kShot + 0x14), 700);
  EXPECT_EQ(peek_s16(kShot + 0x18), 800);
  ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FFC4")[0].args[0], kShot + 0x14);

  // The hit limit cleared 0x0800: the guard rests without touching it.
  poke16(kBody + 0x380, 0x0002);
  import_calls.clear();
  expect_calls({});
  expect_effect(kShot, {});
  expect_effect(kBody, {{0x43D, 1, 3}, {0x442, 2, 30}});
  call(kRearStep, kBody);
  EXPECT_EQ(peek8(kBody + 0x43D), 3u);
  EXPECT_EQ(peek16(kBody + 0x442), 30u);
  EXPECT_EQ(peek_s16(kShot + 0x14), 700) << "the shot stays where the turret left it";
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());

  poke8(kBody + 0x43D, 4);
  poke16(kBody + 0x442, 5);
  poke16(kBody + 0x45E, 3);
  import_calls.clear();
  expect_calls({});
  expect_effect(kBody, {});
  call(kRearStep, kBody);
  EXPECT_EQ(peek8(kBody + 0x43D), 4u);
  EXPECT_EQ(peek16(kBody + 0x442), 5u);
  EXPECT_EQ(peek16(kBody + 0x45E), 3u);
  EXPECT_TRUE(import_calls.empty());
}

TEST_F(LakeFoeMovesTest, PhaseNextShowsTheCoreAndCounts) {
  poke32(kBody + 0x450, kCore);
  poke8(kCore, 1);
  poke16(kBody + 0x380, 0x4002);
  poke8(kBody + 0x0D, 4);
  poke8(kBody + 0x43C, 1);
  poke32(kBody + 0x440, 0x5A5A5A5A);
  poke16(kBody + 0x45E, 7);
  expect_calls({});
  expect_effect(kBody, {{0x0D, 1, 5}, {0x15E, 2, 0x4210}, {0x380, 2, 0x0002}, {0x43C, 1, 2},
                        {0x440, 4, 0}, {0x45E, 2, 0}});
  expect_effect(kCore, {{0, 1, 3}});
  call(kPhaseNext, kBody);
  EXPECT_EQ(peek8(kBody + 0x43C), 2u);
  EXPECT_EQ(peek8(kBody + 0x0D), 5u);
  EXPECT_EQ(peek16(kBody + 0x380), 0x0002u);
  EXPECT_EQ(peek8(kCore), 3u);
  poke8(kBody + 0x38E, 1);
  put_words(kBody + 0x42C, {0x00000105, 0x00070008});
  expect_calls({});
  expect_effect(kBody, {{0x42C, 1, 6}, {0x430, 4, 0}});
  call(kChannelNext, kBody);
  EXPECT_EQ(words(kBody + 0x42C, 2), (std::vector<uint32_t>{0x00000106, 0}));
}

TEST_F(LakeFoeMovesTest, ScriptedFormHoldsItsAnimationAndDriftsOnlyTheDrawnPosition) {
  poke32(0x8011ABEC + 4, kTables + 0x604);
  poke32(0x8011ABEC + 12, kTables + 0x600);
  answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
  poke8(kBody + 0x0D, 0);
  poke8(kBody, 0x41);
  poke32(0x80170400, 0x5A5A5A5A);
  declare_work(0x80170400, 4);  // the word that receives the ribbon
  // The model bound by the subtype, animation 0, and the ribbon's work
  // asked for (none free).
  expect_calls({{"func_8002F9C4", {kBody, kBody + 3}},
                {"func_800322A8", {kBody, 0, 0}},
                {"func_80031418"}});
  const std::vector<field_value> scale = {{0x00, 1, 0x43}, {0x158, 2, 0x200}, {0x15A, 2, 0x200},
                                          {0x15C, 2, 0x200}, {0x15E, 2, 0x4210}};
  std::vector<field_value> fields = scale;
  fields.insert(fields.end(), {{0x09, 1, 3}, {0x0A, 1, 0}, {0x0D, 1, 1}});
  for (uint32_t j = 3; j < 9; ++j) fields.push_back({0xFB + 4 * j, 1, 255});
  expect_effect(kBody, fields);
  expect_effect(0x80170400, {{0, 4, 0}});
  call(kSceneStart2, kBody, 0x80170400);
  EXPECT_EQ(peek8(kBody), 0x43u) << "drawn, the other flags kept";
  EXPECT_EQ(peek8(kBody + 9), 3u);
  EXPECT_EQ(peek8(kBody + 0x0D), 1u);
  for (uint32_t j = 3; j < 9; ++j) EXPECT_EQ(peek8(kBody + 0xFB + 4 * j), 255u);
  EXPECT_EQ(words(kBody + 0x158, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek32(0x80170400), 0u) << "no ribbon work was free";
  expect_calls({{kTables + 0x600, {kBody, kBody + 0x380, 0}}});
  expect_effect(kBody, {});
  call(kSceneMain, kBody);
  EXPECT_TRUE(calls_of("func_80032488").empty()) << "held";
  EXPECT_EQ(called().back(), kTables + 0x600);
  expect_calls({{"func_8002F9C4", {kBody, kBody + 3}}, {"func_800322A8", {kBody, 0, 0}}});
  fields = scale;
  fields.insert(fields.end(), {{0x09, 1, 1}, {0x0A, 1, 0}, {0x0D, 1, 0}});
  expect_effect(kBody, fields);
  call(kSceneStart, kBody);
  EXPECT_EQ(peek8(kBody + 9), 1u);
  EXPECT_EQ(peek8(kBody + 0x0D), 0u);
  expect_calls({{kTables + 0x604, {kBody, kBody + 0x380, 0}}, {"func_80032488", {kBody}}});
  expect_effect(kBody, {});
  call(kSceneMain, kBody);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  put_halves(kBody + 0x14, {10, 20, 30});
  poke32(kBody + 0x1C, 0x000A0000);
  poke8(kBody + 0x0A, 0);
  expect_calls({});
  expect_effect(kBody, {{0x14, 2, 12}, {0x16, 2, 19}});
  call(kSceneDrift, kBody);
  EXPECT_EQ(peek16(kBody + 0x14), 12u);
  EXPECT_EQ(peek16(kBody + 0x16), 19u);
  EXPECT_EQ(peek32(kBody + 0x1C), 0x000A0000u);
  poke8(kBody + 0x0A, 1);
  expect_calls({});
  expect_effect(kBody, {});
  call(kSceneDrift, kBody);
  EXPECT_EQ(peek16(kBody + 0x14), 12u);
}

// One missile at its own row, on each side: placed at part 2's record,
// moved by the launch offsets (the side one negated for side 0), its matrix
// from the tilt and the body's heading scaled by 512, and the launch sound
// at the body.
TEST_F(LakeFoeMovesTest, AMissileLeavesPart2ByTheLaunchOffsetsOnItsSide) {
  put_halves(kBody + 0x190, {-1234, -77, 3456, 0x2BAD});
  poke16(kBody + 0x56, 0x0ABC);
  put_halves(0x8011ABE4, {3, -5, 7});
  for (const uint32_t side : {0u, 1u}) {
    SCOPED_TRACE(side);
    import_calls.clear();
    fill_pattern(kShot, 268);
    put_words(kShot + 4, {0x00030000, 0, 0, 0});
    fill_pattern(kBody + 0x3C8, 20);
    const uint32_t aside = side == 0 ? uint32_t(-112) : 112u;
    expect_calls({{"func_80031518"},
                  {"func_8002FFC4", {kShot + 0x14, kShot + 0x1C, 0x0ABC, 48, uint32_t(-80), aside}},
                  {"RotMatrixYXZ", {kBody + 0x3C8, kShot + 0x8C}},
                  {"ScaleMatrix", {kShot + 0x8C, kBody + 0x3D0}},
                  {"Sound_call2", {324, kBody + 0x14}}});
    expect_effect(kBody, {{0x3C8, 2, 3072}, {0x3CA, 2, 0x0ABC}, {0x3CC, 2, 0}, {0x3D0, 4, 512},
                          {0x3D4, 4, 512}, {0x3D8, 4, 512}});
    expect_effect(kShot, {{0x00, 1, 1}, {0x02, 2, 0x0400}, {0x14, 2, uint32_t(-1234)},
                          {0x16, 2, uint32_t(-77)}, {0x18, 2, 3456}, {0x1A, 2, 0x2BAD},
                          {0x1C, 4, uint32_t(-1234) << 16}, {0x20, 4, uint32_t(-77) << 16},
                          {0x24, 4, 3456u << 16}, {0xB8, 4, 0x800B5558}});
    call(0x80106B08, kBody, side);
    EXPECT_EQ(peek8(kShot), 1u);
    EXPECT_EQ(peek16(kShot + 2), 0x0400u);
    EXPECT_EQ(peek32(kShot + 0xB8), 0x800B5558u);
    EXPECT_EQ(words(kShot + 0x14, 2), words(kBody + 0x190, 2));
    EXPECT_EQ(words(kShot + 0x1C, 3),
              (std::vector<uint32_t>{uint32_t(-1234) << 16, uint32_t(-77) << 16, 3456u << 16}));
    const auto moves = calls_of("func_8002FFC4");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(moves[0].args.w, moves[0].args.w + 6),
              (std::vector<uint32_t>{kShot + 20, kShot + 28, 0x0ABC, 48, uint32_t(-80),
                                     side == 0 ? uint32_t(-112) : 112u}));
    EXPECT_EQ(peek16(kBody + 0x3C8), 3072u);
    EXPECT_EQ(peek16(kBody + 0x3CA), 0x0ABCu);
    EXPECT_EQ(peek16(kBody + 0x3CC), 0u);
    EXPECT_EQ(words(kBody + 0x3D0, 3), (std::vector<uint32_t>{512, 512, 512}));
    const auto rot = calls_of("RotMatrixYXZ");
    ASSERT_EQ(rot.size(), 1u);
    EXPECT_EQ(rot[0].args[0], kBody + 0x3C8);
    EXPECT_EQ(rot[0].args[1], kShot + 0x8C);
    const auto scale = calls_of("ScaleMatrix");
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(scale[0].args[0], kShot + 0x8C);
    EXPECT_EQ(scale[0].args[1], kBody + 0x3D0);
    EXPECT_EQ(import_order({"func_8002FFC4", "RotMatrixYXZ", "ScaleMatrix", "Sound_call2"}),
              (std::vector<std::string>{"func_8002FFC4", "RotMatrixYXZ", "ScaleMatrix",
                                        "Sound_call2"}));
    EXPECT_EQ(args_of("Sound_call2", 0), std::vector<uint32_t>{324});
    EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kBody + 20});
  }
  // No work for it: nothing moves and nothing sounds.
  import_calls.clear();
  shot_answer = 0;
  expect_calls({{"func_80031518"}});
  expect_effect(kBody, {});
  call(0x80106B08, kBody, 1u);
  EXPECT_TRUE(calls_of("func_8002FFC4").empty());
  EXPECT_TRUE(calls_of("Sound_call2").empty());
}

}  // namespace lake_foe_moves_test

// The town ambler at q5_st12's copy (synthetic image loaded; its state
// table seeded with the real routine addresses), run through its frame:
// the start-up by subtype on the copy's tables, the talk zone, the wander
// radius, the walk time on the ground, the pose, the push, the leaving talk
// at the main gate and the scene start.
#include "tests/support/walker_fixture.h"

namespace ambler_town_test {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kMain = 0x80105690;
constexpr uint32_t kInit = 0x801057F4;
constexpr uint32_t kWalk = 0x80105994;
constexpr uint32_t kPose = 0x80105CF0;
constexpr uint32_t kTalk = 0x80105DA0;
constexpr uint32_t kPushed = 0x80105F88;
constexpr uint32_t kScene = 0x801061B4;
constexpr uint32_t kTalkZone = 0x80106628;
constexpr uint32_t kStates = 0x801093B4;
constexpr uint32_t kSizes = 0x801093EC;
constexpr uint32_t kWindowWord = 0x80098A58;
constexpr uint32_t kStageByte = 0x800C1B60;

class AmblerTownTest : public WalkerTest {
 protected:
  AmblerTownTest() : WalkerTest({&q5_st12::kModule}) {
    // The ambler stops for the player in its way (the target point) and
    // takes the player's address (flags, action byte, talk target).
    writes_player_state();
    writes_player_target_point();
    writes_player_talk_target();
    load(&q5_st12::kModule);
    put_words(kStates, {kInit, kWalk, kRoutine, kPose, kTalk, kPushed, kRoutine, kScene});
    by_address = [](const port_test::address_call&) { return 0u; };
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return home_distance; });
    answer_import("func_80030418", [this](const port_test::import_call&) { return box; });
    for (const char* quiet : {"func_8001E3F0", "MojiTaskExec2", "func_80063BC8", "func_80042314",
                              "func_80031824", "func_8004AC8C", "func_80042238"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill_pattern(kWork, 960);
    put_player(5000, 5000);
    poke16(0x800B51C6, uint16_t(-40));
    poke16(0x800B51CA, 0x1234);
  }
  // A walking ambler (state 1) at the step, drawn, over the kit's pattern:
  // the fields its routines read as the cases take them (no message, size
  // or radius, on the ground (0) off the origin at (kX, 0, kZ) with its
  // 16.16 place, its kept place and home there, still, facing 0 at turn
  // speed 64, animation 0 in force and its count started, its talk point
  // (first part) at (kX + 8, -96, kZ + 8), counters, timers, the distance
  // and the event word 0); every other byte keeps the pattern.
  static constexpr int32_t kX = 0x1C0, kZ = -0x2A0;
  void walker(uint32_t step) {
    import_calls.clear();
    fill_pattern(kWork, 960);
    fill(kWork + 8, 8, 0);
    fill(kWork + 20, 56, 0);
    fill(kWork + 84, 20, 0);
    fill(kWork + 164, 10, 0);
    fill(kWork + 840, 44, 0);
    for (uint32_t at : {20u, 44u}) put_halves(kWork + at, {kX, 0, kZ, 0});
    for (uint32_t at : {28u, 52u}) put_words(kWork + at, {uint32_t(kX) << 16, 0, uint32_t(kZ) << 16, 0});
    put_halves(kWork + 876, {kX, 0, kZ, 0});
    put_halves(kWork + 384, {kX + 8, -96, kZ + 8, 0});
    put_fields(kWork, {{0, 1, 0x03}, {8, 1, 1}, {9, 1, step}, {11, 1, 1}, {100, 2, 64}});
  }
  // The talk point its place 30 above the ground (0), as the walk start
  // sets it.
  static std::vector<field_value> talk_point_above() {
    return {{860, 2, kX}, {862, 2, 0xFFE2}, {864, 2, uint32_t(kZ) & 0xFFFF}, {866, 2, 0}};
  }
  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }

  uint32_t distance = 1000;
  uint32_t home_distance = 0;
  uint32_t box = 0x10;
};

TEST_F(AmblerTownTest, TheStartUpReadsTheCopysTablesAndPicksTheStartBySubtype) {
  struct {
    uint32_t subtype, state, anim, flags;
  } cases[] = {{0, 1, 1, 0x03}, {1, 3, 3, 0x03}, {2, 7, 2, 0x01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    import_calls.clear();
    // A new ambler over what its slot held (the kit's pattern), as its pool
    // hands it out.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x01);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 14, 2);
    poke16(kSizes + 4, 430);
    put_halves(kWork + 20, {11, 22, 33, 0x5C});
    poke8(kWork + 172, 0);  // no animation asked for yet
    ground = 70;
    // The frame keeps the last frame's place (+20 to +44), runs the start-up
    // by the table, starts the animation count, shadows a drawn work and
    // lists it unless in state 7; in state 1 its talk point is its place
    // 30 above the ground.
    std::vector<port_test::expected_call> calls = {{kInit, {kWork}}};
    if (c.flags & 0x02) calls.push_back({"func_8002C8CC", {kWork, 48u, 512u, 0u}});
    if (c.state != 7) calls.push_back({"func_80051B68", {kWork, 2u, 0xFFFFFFFFu, 0u}});
    expect_calls(calls);
    // The start-up's fields as the Ambler's: speeds, angles, counters and
    // hit words cleared, the home point the start on the ground (its pad
    // halfword copied).
    std::vector<field_value> fields = {
        {0, 1, c.flags},          {8, 1, c.state},     {11, 1, 1},      {14, 2, 0},
        {16, 4, 0x801093D4},      {22, 2, 70},         {32, 4, 70u << 16}, {68, 4, 0},
        {72, 2, 0},               {84, 4, 0},          {88, 2, 0},      {100, 2, 64},
        {110, 2, 0},              {116, 1, 0},         {120, 4, 0x801093E0}, {176, 4, 0},
        {344, 2, 430},            {346, 2, 430},       {348, 2, 430},   {350, 2, 0x4210},
        {840, 2, 0},              {848, 4, 0x7FFFFFFF}, {852, 4, 0},    {856, 4, 0},
        {876, 2, 11},             {878, 2, 70},        {880, 2, 33},    {882, 2, 0x5C},
        {173, 1, 0}};
    if (c.state == 1)
      fields.insert(fields.end(), {{860, 2, 11}, {862, 2, 40}, {864, 2, 33}, {866, 2, 0x5C}});
    // The frame keeps last frame's place first.
    expect_effect(kWork, merged({start_copies(bytes(kWork, 960)), fields}));
    EXPECT_EQ(call(kMain, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(started(), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(peek8(kWork), c.flags);
    EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 344), peek16(kWork + 346), peek16(kWork + 348)}),
              (std::vector<uint32_t>(3, 430)));
    EXPECT_EQ(peek32(kWork + 120), 0x801093E0u) << "the animation table";
    EXPECT_EQ(peek32(kWork + 16), 0x801093D4u);
    EXPECT_EQ(peek32(kWork + 848), 0x7FFFFFFFu);
    expect_svector(kWork + 876, 11, 70, 33);
    EXPECT_EQ(peek8(kWork + 11), 1u) << "the first tick skipped";
    EXPECT_FALSE(called("func_80032488"));
    EXPECT_EQ(calls_of("func_80051B68").size(), c.state == 7 ? 0u : 1u)
        << "no draw entry in the scene start";
  }
}

TEST_F(AmblerTownTest, ThePlayerCloseInFrontHoldsIt) {
  struct {
    uint32_t distance, box;
    bool held;
  } cases[] = {{99, 0x01, true}, {100, 0x01, false}, {99, 0x11, false}, {0, 0x00, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.box);
    walker(1);
    poke32(kWork + 848, c.distance);
    box = c.box;
    poke8(kWork + 172, 1);
    // Within 99 the player's box test (the extents and the turned offset on
    // the stack) on both centre points (the work's its talk point, the
    // player's its place); held, the move undone (the place is the kept
    // one here) and animation 0 with its count restarted.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    if (c.distance <= 99) {
      calls.push_back({"func_80030418", {kWork, 0x800B51B0u, port_test::any_word, port_test::any_word}});
      fields = {{196, 2, kX + 8}, {198, 2, uint32_t(-96) & 0xFFFF}, {200, 2, uint32_t(kZ + 8) & 0xFFFF},
                {202, 2, 0}};
      expect_effect(0x800B5274, 8, {{0, 2, 5000}, {2, 2, 0xFFD8}, {4, 2, 5000}, {6, 2, 0x1234}});
    }
    if (c.held) {
      calls.push_back({"func_800322A8", {kWork, 0u, 0u}});
      fields.push_back({11, 1, 0});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kTalkZone, kWork), c.held ? 0u : 1u);
    EXPECT_EQ(started(), c.held ? std::vector<uint32_t>{0} : std::vector<uint32_t>{});
  }
}

TEST_F(AmblerTownTest, WalkTimeCountsOnTheGroundAndRadiusZeroNeverSendsItHome) {
  for (int32_t vspeed : {0, 4}) {
    SCOPED_TRACE(vspeed);
    walker(1);
    poke16(kWork + 844, 5);
    poke16(kWork + 70, uint32_t(vspeed));
    ground = 100;
    poke16(kWork + 22, vspeed ? 10 : 100);
    home_distance = 0x7FFFFFFF;  // radius 0: never home
    rand_values = {0};           // the turn step
    // Far from the player: speed 64 and animation 1; the move, the contact
    // and the fall toward the ground 100 (landing from 100, falling on from
    // 10 at 8); the turn step -32; on the ground the walk time counts.
    expect_calls({{"func_80030254", {0x800B51B0u, kWork}},
                  {"func_800322A8", {kWork, 1u, 0u}},
                  {"func_8002FEA4", {kWork, 64u, 0u, 0u}},
                  {"func_8004B414", {kWork}},
                  {"func_80048E6C", {kWork}},
                  {"rand"}});
    expect_effect(kWork, {{848, 4, 1000},
                          {68, 2, 64},
                          {22, 2, vspeed ? 18u : 100u},
                          {70, 2, vspeed ? 8u : 0u},
                          {32, 4, (vspeed ? 18u : 100u) << 16},
                          {102, 2, 0xFFE0},
                          {86, 2, 0xFE0},
                          {844, 2, vspeed ? 5u : 4u}});
    EXPECT_EQ(call(kWalk, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek16(kWork + 844), vspeed ? 5u : 4u);
  }
  // With a radius of 2, 384 away sends it home.
  walker(1);
  poke8(kWork + 13, 2);
  home_distance = 384;
  // 384 >> 7 = 3 beyond the radius: speed 128, animation 2, step 10 for
  // 4 x 2 frames (still falling from 0 toward the ground 100).
  expect_calls({{"func_80030254", {0x800B51B0u, kWork}},
                {"func_800322A8", {kWork, 1u, 0u}},
                {"func_8002FEA4", {kWork, 64u, 0u, 0u}},
                {"func_8004B414", {kWork}},
                {"func_80048E6C", {kWork}},
                {"func_800302E4", {kWork + 20, kWork + 876}},
                {"func_800322A8", {kWork, 2u, 0u}}});
  expect_effect(kWork, {{848, 4, 1000}, {68, 2, 128}, {22, 2, 4},  {70, 2, 4},
                        {32, 4, 4u << 16}, {9, 1, 10}, {844, 2, 8}});
  EXPECT_EQ(call(kWalk, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  EXPECT_EQ(peek16(kWork + 844), 8u);
}

TEST_F(AmblerTownTest, ThePoseRisesWithinThreeHundred) {
  for (uint32_t d : {300u, 299u}) {
    SCOPED_TRACE(d);
    walker(0);
    poke8(kWork + 8, 3);
    distance = d;
    // The wait by the table; rising restarts the animation count, which the
    // frame then starts without a tick.
    std::vector<port_test::expected_call> calls = {{kPose, {kWork}}};
    if (d >= 300) calls.push_back({"func_80032488", {kWork}});
    calls.push_back({"func_8002C8CC", {kWork, 48u, 512u, 0u}});
    calls.push_back({"func_80051B68", {kWork, 2u, 0xFFFFFFFFu, 0u}});
    expect_calls(calls);
    expect_effect(kWork, d < 300 ? std::vector<field_value>{{848, 4, d}, {9, 1, 1}, {11, 1, 1}}
                                 : std::vector<field_value>{{848, 4, d}});
    EXPECT_EQ(call(kMain, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), d < 300 ? 1u : 0u);
    EXPECT_EQ(started(), d < 300 ? std::vector<uint32_t>{4} : std::vector<uint32_t>{});
  }
  poke8(kWork + 167, 0x80);
  // Risen: walking from the next frame (state 1, step 0), its talk point
  // its place 30 above.
  expect_calls({{kPose, {kWork}},
                {"func_8002C8CC", {kWork, 48u, 512u, 0u}},
                {"func_80051B68", {kWork, 2u, 0xFFFFFFFFu, 0u}}});
  expect_effect(kWork, merged({{{8, 2, 1}, {11, 1, 1}}, talk_point_above()}));
  EXPECT_EQ(call(kMain, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

TEST_F(AmblerTownTest, APushPast4096FromHomeIsHeldBack) {
  for (uint32_t home : {4096u, 4097u}) {
    SCOPED_TRACE(home);
    walker(1);
    poke8(kWork + 8, 5);
    put_svector(kWork + 20, 8, 8, 8);
    put_svector(kWork + 44, 1, 2, 3);
    poke16(kWork + 68, 300);
    poke16(kWork + 868, 24);
    home_distance = home;
    // The slide at 300 less 24; past 4096 from home the place of the last
    // frame again; the fall lands on the ground 0.
    expect_calls({{"func_8002FEA4", {kWork, 300u, 0u, 0u}},
                  {"func_8004B414", {kWork}},
                  {"func_800302E4", {kWork + 20, kWork + 876}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{20, 2, home > 4096 ? 1u : 8u}, {22, 2, 0}, {24, 2, home > 4096 ? 3u : 8u},
                          {26, 2, 0}, {68, 2, 276}, {70, 2, 0}, {32, 4, 0}});
    EXPECT_EQ(call(kPushed, kWork), 0u);
    EXPECT_EQ(peek_s16(kWork + 20), home > 4096 ? 1 : 8);
    EXPECT_EQ(peek16(kWork + 68), 276u);
  }
}

TEST_F(AmblerTownTest, AtTheMainGateMessageZeroAnsweredZeroLeavesForGood) {
  struct {
    uint32_t stage, answer, message, step;
  } cases[] = {{0x12, 0, 0, 20}, {0x12, 1, 0, 3}, {0x12, 0, 1, 3}, {0x06, 0, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.answer << " " << c.message);
    walker(2);
    poke8(kWork + 8, 4);
    poke8(kWork + 12, c.message);
    poke8(kStageByte, c.stage);
    poke32(kWindowWord, c.answer);
    expect_effect(kWork, {{9, 1, c.step}});
    EXPECT_EQ(call(kTalk, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), c.step);
  }
  walker(20);
  poke8(kWork + 8, 4);
  // Hidden (step 21), the camera back to the player (step 22), then the
  // flag and the release once the camera has settled.
  expect_effect(kWork, {{0, 1, 0x01}, {9, 1, 21}});
  EXPECT_EQ(call(kTalk, kWork), 0u);
  expect_calls({{"func_80039E18"}});
  expect_effect(kWork, {{9, 1, 22}});
  EXPECT_EQ(call(kTalk, kWork), 0u);
  poke8(0x800B51B0, 0x01);
  poke8(0x800B526D, 0x41);
  expect_calls({{"func_8003A13C"}, {"Sce_flag_on", {568u}}, {"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  // The player drawn again and out of the conversation.
  expect_effect(0x800B51B0, 1, {{0, 1, 0x03}});
  expect_effect(0x800B526D, 1, {{0, 1, 0x01}});
  EXPECT_EQ(call(kTalk, kWork), 0u);
  EXPECT_TRUE(flag(568));
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
}

TEST_F(AmblerTownTest, TheSceneStartIsUndrawnUntilItWalks) {
  walker(4);
  poke8(kWork, 0x01);
  poke8(kWork + 8, 7);
  poke8(kTalkActive, 1);
  // Undrawn: no shadow, no list entry, while the talk runs.
  expect_calls({{kScene, {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kMain, kWork), 0u);
  EXPECT_TRUE(calls_of("func_80051B68").empty());
  EXPECT_FALSE(flag(569));
  poke8(kTalkActive, 0);
  poke8(0x800B51B0, 0x01);
  poke8(kFlagBytes + 71, 0x81);  // flags 568 and 575 set already
  // The talk over: walking (state 1, step 0), listed, its talk point its
  // place 30 above; the player drawn again, flag 569 set.
  expect_calls({{kScene, {kWork}}, {"func_80032488", {kWork}},
                {"func_80051B68", {kWork, 2u, 0xFFFFFFFFu, 0u}}});
  expect_effect(kWork, merged({{{8, 1, 1}, {9, 1, 0}}, talk_point_above()}));
  expect_effect(0x800B51B0, 1, {{0, 1, 0x03}});
  expect_effect(kFlagBytes + 71, 1, {{0, 1, 0xC1}});
  EXPECT_EQ(call(kMain, kWork), 0u);
  EXPECT_TRUE(flag(569));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u) << "listed again from state 1";
}

}  // namespace ambler_town_test

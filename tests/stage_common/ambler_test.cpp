// The Ambler on each stage's copy (stage 03's and the strollers of stages
// 08, 10, 13 and 1B): start-up variants, the frame and its kept place,
// the walking steps and the player-in-the-way test, the conversation, the
// knock-back (measured from its home), the scripted appearance and the
// contact timer; the strollers' copies in stages 08, 10, 12, 13 and 1B on
// their own tables.
#include <ostream>

#include "tests/support/walker_fixture.h"

namespace ambler_test {

namespace {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kWindowWord = 0x80098A58;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kPlayerAction = 0x800B526D;

// One stage's copy of the ambler: its routines and its tables (states,
// sizes, the word stored at +120 and the one at +16, the talk point).
struct ambler_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, walk, wait, talk, knock_back, appear, block_check;
  uint32_t states, sizes, body, zone, talk_point;
};

void PrintTo(const ambler_copy& c, std::ostream* os) { *os << c.name; }

const ambler_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x8010E950, 0x8010EAB4, 0x8010EC54, 0x8010EFB0, 0x8010F060,
     0x8010F248, 0x8010F474, 0x8010F8E8, 0x80117198, 0x801171D0, 0x801171C4, 0x801171B8,
     0x8011CAF8},
    {"Stage08", &q5_st08::kModule, 0x80108608, 0x8010876C, 0x8010890C, 0x80108C68, 0x80108D18,
     0x80108F00, 0x8010912C, 0x801095A0, 0x80113B48, 0x80113B80, 0x80113B74, 0x80113B68,
     0x80118528},
    {"Stage10", &q5_st10::kModule, 0x80108964, 0x80108AC8, 0x80108C68, 0x80108FC4, 0x80109074,
     0x8010925C, 0x80109488, 0x801098FC, 0x80114708, 0x80114740, 0x80114734, 0x80114728,
     0x80114AA4},
    {"Stage13", &q5_st13::kModule, 0x8011070C, 0x80110870, 0x80110A10, 0x80110D6C, 0x80110E1C,
     0x80111004, 0x80111230, 0x801116A4, 0x80118590, 0x801185C8, 0x801185BC, 0x801185B0,
     0x80118D1C},
    {"Stage1B", &q5_st1b::kModule, 0x801076BC, 0x80107820, 0x801079C0, 0x80107D1C, 0x80107DCC,
     0x80107FB4, 0x801081E0, 0x80108654, 0x8010E7E0, 0x8010E818, 0x8010E80C, 0x8010E800,
     0x80113E84},
};

class AmblerTest : public WalkerTest, public testing::WithParamInterface<ambler_copy> {
 protected:
  AmblerTest()
      : WalkerTest({GetParam().module}),
        cp(GetParam()),
        kMain(cp.main),
        kInit(cp.init),
        kWalk(cp.walk),
        kWait(cp.wait),
        kTalk(cp.talk),
        kKnockBack(cp.knock_back),
        kAppear(cp.appear),
        kBlockCheck(cp.block_check),
        kStates(cp.states),
        kSizes(cp.sizes) {
    load(cp.module);
    fill_pattern(kWork, 960);
    put_player(5000, 5000);
    // The ambler stops for the player in its way (the target point), holds
    // and faces the player it talks to (state, pose, talk target) and writes
    // the talk point the event camera looks at (three words).
    writes_player_state();
    writes_player_target_point();
    writes_player_talk_target();
    writes_player_hold();
    also_writes(cp.talk_point, 12);
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return home_distance; });
    answer_import("func_80030418", [this](const port_test::import_call&) { return box; });
    for (const char* quiet : {"func_8001E3F0", "MojiTaskExec2", "func_80063BC8", "func_80042314",
                              "func_80031824", "func_8004AC8C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return can_hold; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
  }

  // A walking Ambler in `step` over the kit's pattern, with the fields its
  // routines read as the cases take them: drawn, state 1, no message, size
  // or wander radius, on the ground (0) off the origin at (kX, 0, kZ) with
  // its 16.16 place and its kept place there, its home there too, still
  // and facing 0 at turn speed 64, no animation in force or at its end, its
  // talk point (first part) at (kX + 8, -96, kZ + 8), counters, timers,
  // the distance and the hit word 0. Every other byte keeps the pattern, so
  // that a stray store shows. The player stands at (5000, -40, 5000) with
  // the halfword after it 0x1234.
  static constexpr int32_t kX = 0x1C0, kZ = -0x2A0;
  void seed_walker(uint32_t step) {
    import_calls.clear();
    fill_pattern(kWork, 960);
    fill(kWork + 8, 8, 0);
    fill(kWork + 20, 56, 0);
    fill(kWork + 84, 20, 0);
    fill(kWork + 172, 2, 0);
    fill(kWork + 840, 44, 0);
    for (uint32_t at : {20u, 44u}) put_halves(kWork + at, {kX, 0, kZ, 0});
    for (uint32_t at : {28u, 52u}) put_words(kWork + at, {uint32_t(kX) << 16, 0, uint32_t(kZ) << 16, 0});
    put_halves(kWork + 876, {kX, 0, kZ, 0});
    put_halves(kWork + 384, {kX + 8, -96, kZ + 8, 0});
    put_fields(kWork, {{0, 1, 0x03}, {8, 1, 1}, {9, 1, step}, {100, 2, 64}, {167, 1, 0}});
    put_player(5000, 5000);
    poke16(kPlayerX + 2, uint16_t(-40));
    poke16(kPlayerX + 6, 0x1234);
  }
  // The work's sight point +196 as the block test leaves it: the 8 bytes of
  // the talk point that seed_walker puts.
  static std::vector<field_value> talk_sight_point() {
    return {{196, 2, kX + 8}, {198, 2, uint32_t(-96) & 0xFFFF}, {200, 2, uint32_t(kZ + 8) & 0xFFFF},
            {202, 2, 0}};
  }
  // The player's sight point +196 as the block test leaves it: the 8 bytes
  // of the player's place that seed_walker puts.
  void expect_player_sight_point() {
    expect_effect(kPlayer + 196, 8, {{0, 2, 5000}, {2, 2, 0xFFD8}, {4, 2, 5000}, {6, 2, 0x1234}});
  }
  // The walk's frame in step 1 with the player clear of its front: the
  // distance from the player, the animation (when one starts), the move at
  // `speed`, the collision and the landing's ground.
  std::vector<port_test::expected_call> walk_calls(uint32_t speed, int anim) const {
    std::vector<port_test::expected_call> calls = {{"func_80030254", {kPlayer, kWork}}};
    if (anim >= 0) calls.push_back({"func_800322A8", {kWork, uint32_t(anim)}});
    calls.push_back({"func_8002FEA4", {kWork, speed, 0u, 0u}});
    calls.push_back({"func_8004B414", {kWork}});
    calls.push_back({"func_80048E6C", {kWork}});
    return calls;
  }
  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }

  const ambler_copy& cp;
  const uint32_t kMain, kInit, kWalk, kWait, kTalk, kKnockBack, kAppear, kBlockCheck, kStates,
      kSizes;
  uint32_t distance = 1000;
  uint32_t home_distance = 0;
  uint32_t box = 0x10;
  uint32_t can_hold = 1;
};

// Variant 1 starts seated (state 3, animation 3), variant 2 hidden (state 7,
// animation 2, not drawn), any other walking (state 1, animation 1).
TEST_P(AmblerTest, TheStartVariantsSeatHideOrWalk) {
  struct {
    uint8_t variant;
    uint32_t state, anim, flags;
  } cases[] = {{1, 3, 3, 0x03}, {2, 7, 2, 0x01}, {0, 1, 1, 0x03}, {5, 1, 1, 0x03}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    import_calls.clear();
    // A new Ambler over what its slot held (the kit's pattern), as its pool
    // hands it out, placed at (11, 22, 33) with the pad halfword 0x5C.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x01);
    poke8(kWork + 3, c.variant);
    poke8(kWork + 14, 0xFF);  // size class -1
    poke16(kSizes - 2, 400);
    put_halves(kWork + 20, {11, 22, 33, 0x5C});
    ground = 70;
    // The model is set up, the ground found under the work, and the
    // variant's animation started; the home point is the start on the
    // ground (its pad halfword copied as it was).
    expect_calls({{"func_8002F9C4", {kWork, 0u}},
                  {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, c.anim}}});
    expect_effect(kWork, {{0, 1, c.flags},      {8, 4, c.state},     {14, 2, 0},
                          {16, 4, cp.zone},     {22, 2, 70},         {32, 4, 70u << 16},
                          {68, 4, 0},           {72, 2, 0},          {84, 4, 0},
                          {88, 2, 0},           {100, 2, 64},        {110, 2, 0},
                          {116, 1, 0},          {120, 4, cp.body},   {176, 4, 0},
                          {344, 2, 400},        {346, 2, 400},       {348, 2, 400},
                          {350, 2, 0x4210},     {840, 2, 0},         {848, 4, 0x7FFFFFFF},
                          {852, 4, 0},          {856, 4, 0},         {876, 2, 11},
                          {878, 2, 70},         {880, 2, 33},        {882, 2, 0x5C}});
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(bytes(kWork + 9, 3), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(started(), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(peek8(kWork), c.flags);
    EXPECT_EQ(peek16(kWork + 344), 400u);
    EXPECT_EQ(peek16(kWork + 346), 400u);
    EXPECT_EQ(peek16(kWork + 348), 400u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek16(kWork + 14), 0u);
    EXPECT_EQ(peek32(kWork + 16), cp.zone);
    EXPECT_EQ(peek32(kWork + 120), cp.body);
    EXPECT_EQ(peek32(kWork + 848), 0x7FFFFFFFu);
    EXPECT_EQ(peek16(kWork + 100), 64u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(bytes(kWork + 852, 8), std::vector<uint8_t>(8, 0));
    expect_svector(kWork + 876, 11, 70, 33);
    EXPECT_EQ(peek32(kWork + 32), 70u << 16);
  }
}

// The frame: one tick skipped after a start, the shadow while drawn, the
// contact entry unless hidden, the target point while walking, and the hit
// word cleared.
TEST_P(AmblerTest, TheFrameAnimatesShadowsAndListsByState) {
  struct {
    uint8_t state, flags, gate;
    bool tick, shadow, contact, target;
  } cases[] = {{1, 0x03, 1, true, true, true, true},
               {4, 0x03, 0, false, true, true, false},
               {7, 0x01, 1, true, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    seed_walker(0);
    poke8(kWork, c.flags);
    poke8(kWork + 8, c.state);
    poke8(kWork + 11, c.gate);
    poke32(kStates + 4 * c.state, kRoutine);
    put_svector(kWork + 20, 5, 100, 7);
    poke32(kWork + 852, 0x22000000);
    poke8(kWork + 172, 6);
    // The state routine, the animation's tick, the drop shadow (48, 512)
    // and the draw-list entry (2, -1), each on the work.
    std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
    if (c.tick) calls.push_back({"func_80032488", {kWork}});
    if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 48u, 512u, 0u}});
    if (c.contact) calls.push_back({"func_80051B68", {kWork, 2u, uint32_t(-1), 0u}});
    expect_calls(calls);
    // Last frame's place (+44 = +20; +52, +60 and +92 copy zeros), the
    // animation in force, the gate, the target point 30 above the ground
    // in the walk, and the hit word cleared.
    std::vector<field_value> fields = {{44, 2, 5},   {46, 2, 100}, {48, 2, 7},
                                       {173, 1, 6},  {852, 4, 0},  {11, 1, c.gate ? c.gate : 1u}};
    if (c.target) {
      for (const field_value& f : std::vector<field_value>{{860, 2, 5}, {862, 2, 70}, {864, 2, 7}})
        fields.push_back(f);
    }
    expect_effect(kWork, fields);
    call(kMain, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(called("func_80032488"), c.tick);
    EXPECT_EQ(peek8(kWork + 11), c.gate ? c.gate : 1u);
    EXPECT_EQ(peek8(kWork + 173), 6u);
    EXPECT_EQ(called("func_8002C8CC"), c.shadow);
    ASSERT_EQ(calls_of("func_80051B68").size(), c.contact ? 1u : 0u);
    if (c.contact) {
      EXPECT_EQ(calls_of("func_80051B68")[0].args[1], 2u);
    }
    if (c.target) expect_svector(kWork + 860, 5, 70, 7);
    EXPECT_EQ(peek32(kWork + 852), 0u);
    address_calls.clear();
  }
}

// The frame keeps last frame's place before the state routine runs:
// position, 16.16 position and rotation, and the animation in force.
TEST_P(AmblerTest, TheFrameKeepsLastFramesPlace) {
  seed_walker(0);
  poke8(kWork + 8, 4);
  poke32(kStates + 16, kRoutine);
  for (uint32_t i = 0; i < 80; ++i) poke8(kWork + 20 + i, 0x2B + 5 * i);
  poke8(kWork + 172, 9);
  poke8(kWork + 173, 3);
  expect_calls({{kRoutine, {kWork}},
                {"func_8002C8CC", {kWork, 48u, 512u, 0u}},
                {"func_80051B68", {kWork, 2u, uint32_t(-1), 0u}}});
  // The four kept records (8 bytes each, copied from the seeded bytes
  // 0x2B + 5 * i from +20), the animation in force and the gate opened.
  std::vector<field_value> fields = {{173, 1, 9}, {11, 1, 1}};
  for (uint32_t i = 0; i < 8; ++i) {
    fields.push_back({44 + i, 1, (0x2B + 5 * i) & 0xFF});
    fields.push_back({52 + i, 1, (0x2B + 5 * (8 + i)) & 0xFF});
    fields.push_back({60 + i, 1, (0x2B + 5 * (16 + i)) & 0xFF});
    fields.push_back({92 + i, 1, (0x2B + 5 * (64 + i)) & 0xFF});
  }
  expect_effect(kWork, fields);
  call(kMain, kWork);
  EXPECT_EQ(bytes(kWork + 44, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(bytes(kWork + 52, 8), bytes(kWork + 28, 8));
  EXPECT_EQ(bytes(kWork + 60, 8), bytes(kWork + 36, 8));
  EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
  EXPECT_EQ(peek8(kWork + 173), 9u);
}

// Step 2 counts its timer first: a timer that runs out before the walking
// animation ends goes straight to step 0.
TEST_P(AmblerTest, StepTwosTimerComesFirst) {
  struct {
    uint8_t control;
    uint16_t timer;
    uint32_t step;
    std::vector<uint32_t> started;
  } cases[] = {{0x00, 1, 0, {}}, {0x80, 5, 3, {0}}, {0x80, 1, 0, {0}}, {0x00, 5, 2, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.control) << " " << c.timer);
    seed_walker(2);
    poke8(kWork + 167, c.control);
    poke16(kWork + 844, c.timer);
    poke32(kWork + 68, 0x00100040);
    // The distance from the player to the work, then the rest animation
    // once the walk's animation has ended (its speeds cleared).
    std::vector<port_test::expected_call> calls = {{"func_80030254", {kPlayer, kWork}}};
    std::vector<field_value> fields = {{9, 1, c.step}, {844, 2, c.timer - 1u}, {848, 4, 1000}};
    if (!c.started.empty()) {
      calls.push_back({"func_800322A8", {kWork, 0u}});
      fields.push_back({68, 4, 0});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.step);
    EXPECT_EQ(started(), c.started);
    EXPECT_EQ(peek16(kWork + 844), c.timer - 1u);
    EXPECT_EQ(peek32(kWork + 68), c.started.empty() ? 0x00100040u : 0u);
  }
}

// Within 99 of the player the Ambler stops unless the player is behind it;
// a stopped Ambler stands, and after more than 60 such frames turns about.
TEST_P(AmblerTest, OnlyAPlayerInFrontStopsTheAmbler) {
  seed_walker(1);
  poke32(kWork + 848, 99);
  box = 0x11;
  // The player tested against the front zone (the parameters on the
  // stack); the work's sight point takes its talk point, the player's its
  // place.
  const port_test::expected_call zone = {"func_80030418",
                                         {kWork, kPlayer, port_test::any_word, port_test::any_word}};
  expect_calls({zone});
  expect_effect(kWork, talk_sight_point());
  expect_player_sight_point();
  EXPECT_EQ(call(kBlockCheck, kWork), 1u);
  seed_walker(1);
  poke32(kWork + 848, 100);
  box = 0;
  expect_calls({});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kBlockCheck, kWork), 1u);
  EXPECT_FALSE(called("func_80030418"));

  // In front: the sight points, the box test's shifts, the move undone.
  seed_walker(1);
  poke32(kWork + 848, 99);
  box = 0x01;
  put_svector(kWork + 384, 1, 2, 3);
  put_player(40, 50);
  put_svector(kWork + 20, 9, 9, 9);
  put_svector(kWork + 44, 4, 5, 6);
  poke8(kWork + 172, 2);
  poke8(kWork + 11, 9);
  answer_import("func_80030418", [this](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(c.args[1], kPlayer);
    EXPECT_EQ(words(c.args[2], 2), (std::vector<uint32_t>{0x00090002, 0x00000004}));
    EXPECT_EQ(words(c.args[3], 4), std::vector<uint32_t>(4, 0));
    return box;
  });
  // The sight point +196 from +384 (its fourth halfword 0), the player's
  // from its place, the place taken back from +44 and the rest animation
  // started over the one in force.
  expect_calls({zone, {"func_800322A8", {kWork, 0u}}});
  expect_effect(kWork, {{196, 2, 1}, {198, 2, 2}, {200, 2, 3}, {202, 2, 0}, {20, 2, 4},
                        {22, 2, 5}, {24, 2, 6}, {11, 1, 0}});
  expect_effect(kPlayer + 196, 8, {{0, 2, 40}, {2, 2, 0xFFD8}, {4, 2, 50}, {6, 2, 0x1234}});
  EXPECT_EQ(call(kBlockCheck, kWork), 0u);
  expect_svector(kWork + 196, 1, 2, 3);
  EXPECT_EQ(peek16(0x800B5274), 40u);
  expect_svector(kWork + 20, 4, 5, 6);
  EXPECT_EQ(started(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kWork + 11), 0u);

  // Standing: counted; the 61st frame turns about.
  poke8(kWork + 172, 0);
  poke8(kWork + 11, 59);
  poke16(kWork + 86, 0x1300);
  import_calls.clear();
  expect_calls({zone});
  expect_effect(kWork, {{11, 1, 60}});
  call(kBlockCheck, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_TRUE(started().empty());
  // The 61st: walking again (animation 1) into the turn away, step 20, to
  // the heading's opposite.
  expect_calls({zone, {"func_800322A8", {kWork, 1u}}});
  expect_effect(kWork, {{11, 1, 61}, {9, 1, 20}, {842, 2, 0xB00}});
  call(kBlockCheck, kWork);
  EXPECT_EQ(peek8(kWork + 11), 61u);
  EXPECT_EQ(peek8(kWork + 9), 20u);
  EXPECT_EQ(peek16(kWork + 842), 0xB00u);
  EXPECT_EQ(started(), std::vector<uint32_t>{1});
}

// Beyond its wander radius (in units of 128) the Ambler turns home; a
// radius of 0 never sends it home; the radius is a signed byte.
TEST_P(AmblerTest, TheWanderRadiusSendsTheAmblerHome) {
  struct {
    int8_t radius;
    uint32_t home;
    bool home_bound;
  } cases[] = {{2, 384, true}, {2, 383, false}, {0, 0x7FFFFFFF, false}, {-1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.radius));
    seed_walker(1);
    poke8(kWork + 13, uint8_t(c.radius));
    home_distance = c.home;
    poke16(kWork + 844, 5);
    rand_values = {0};
    import_calls.clear();
    // The walk's frame: the distance, animation 1 at 64, the move, the
    // collision and the ground; then home at 128 in animation 2, or the
    // random turn step (rand 0: -32) turning the heading from 0.
    std::vector<port_test::expected_call> calls = walk_calls(64, 1);
    if (c.radius != 0) calls.push_back({"func_800302E4", {kWork + 20, kWork + 876}});
    std::vector<field_value> fields = {{848, 4, 1000}};
    if (c.home_bound) {
      calls.push_back({"func_800322A8", {kWork, 2u}});
      for (const field_value& f : std::vector<field_value>{
               {68, 2, 128}, {9, 1, 10}, {844, 2, uint32_t(c.radius * 4) & 0xFFFF}})
        fields.push_back(f);
    } else {
      calls.push_back({"rand"});
      for (const field_value& f : std::vector<field_value>{
               {68, 2, 64}, {86, 2, 0xFE0}, {102, 2, 0xFFE0}, {844, 2, 4}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.home_bound ? 10u : 1u);
    // Measured from the work's position to its home point.
    if (c.radius != 0) {
      ASSERT_EQ(calls_of("func_800302E4").size(), 1u);
      EXPECT_EQ(calls_of("func_800302E4")[0].args[0], kWork + 20);
      EXPECT_EQ(calls_of("func_800302E4")[0].args[1], kWork + 876);
    }
    if (c.home_bound) {
      // A negative radius byte sends the Ambler home at once, with a
      // negative walk-home time.
      EXPECT_EQ(peek_s16(kWork + 844), c.radius * 4);
      EXPECT_EQ(peek16(kWork + 68), 128u);
    } else {
      EXPECT_EQ(peek16(kWork + 844), 4u);
    }
  }
}

// Near the player the Ambler hurries with animation 2; otherwise it walks
// at 64 with animation 1, started only when it is not the current one.
TEST_P(AmblerTest, TheAmblerHurriesNearThePlayer) {
  struct {
    uint32_t dist, speed, anim;
    uint8_t current;
    bool start;
  } cases[] = {{299, 128, 2, 1, true}, {300, 64, 1, 1, false}, {150, 128, 2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    seed_walker(1);
    distance = c.dist;
    poke8(kWork + 172, c.current);
    poke16(kWork + 844, 3);
    rand_values = {0};
    std::vector<port_test::expected_call> calls = walk_calls(c.speed, c.start ? int(c.anim) : -1);
    calls.push_back({"rand"});
    expect_calls(calls);
    expect_effect(kWork, {{68, 2, c.speed}, {86, 2, 0xFE0}, {102, 2, 0xFFE0}, {844, 2, 2},
                          {848, 4, c.dist}});
    call(kWalk, kWork);
    EXPECT_EQ(peek32(kWork + 848), c.dist);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(started(), c.start ? std::vector<uint32_t>{c.anim} : std::vector<uint32_t>{});
  }
}

// A contact turn in the frame whose walk time ends keeps its step 20 (the
// console raised it to the unhandled step 21); the walk time is drawn as
// before.
TEST_P(AmblerTest, AContactTurnInTheFrameTheWalkEndsKeepsTheTurn) {
  seed_walker(1);
  poke16(kWork + 840, 60);
  poke16(kWork + 86, 100);
  contact = 0x200;
  poke16(kWork + 844, 0);
  rand_values = {0x45, 0x27};
  // The contact keeps the turn step (0, negated), the 61st contact frame
  // turns away (rand 0x45: 5 + 100 + 2000), and the walk time drawn anew
  // (rand 0x27: 7 + 1).
  std::vector<port_test::expected_call> calls = walk_calls(64, 1);
  calls.push_back({"rand"});
  calls.push_back({"rand"});
  expect_calls(calls);
  expect_effect(kWork, {{9, 1, 20}, {68, 2, 64}, {86, 2, 100}, {102, 2, 0}, {840, 2, 0},
                        {842, 2, 0x839}, {844, 2, 8}, {848, 4, 1000}});
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 20u);
  EXPECT_EQ(peek16(kWork + 840), 0u);
  EXPECT_EQ(peek16(kWork + 842), (5u + 100 + 2000) & 0xFFF);
  EXPECT_EQ(peek16(kWork + 844), 8u);
  // Without the turn the walk time's end moves on to step 2.
  seed_walker(1);
  contact = 0x200;
  poke16(kWork + 844, 0);
  rand_values = {0x27};
  calls = walk_calls(64, 1);
  calls.push_back({"rand"});
  expect_calls(calls);
  expect_effect(kWork, {{9, 1, 2}, {68, 2, 64}, {840, 2, 1}, {844, 2, 8}, {848, 4, 1000}});
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 840), 1u);
}

// The walk's other steps: step 0 draws a walk time (rand & 255) and walks
// in the same frame; facing home (10) turns by the step toward the home
// point until it is 0, then walks home (11), held while the player blocks;
// the home walk (11, 15) moves at the work's speed and counts down to step
// 0; the turn (20) turns by the shortest difference to +842, at most the
// turn speed, until it is there, then walks (1).
TEST_P(AmblerTest, TheHomeWalkAndTheTurnRunUntilTheirEnds) {
  const struct {
    uint32_t step;
    int32_t turn;  // the step toward home
    uint32_t heading, target, timer, distance;
    uint32_t step_after, heading_after, timer_after;
    bool moves;
  } cases[] = {
      {10, 40, 0x100, 0, 3, 1000, 10, 0x128, 3, false},
      {10, -40, 0x010, 0, 3, 1000, 10, 0xFE8, 3, false},
      {10, 0, 0x100, 0, 3, 1000, 11, 0x100, 3, false},
      {11, 0, 0x100, 0, 3, 50, 11, 0x100, 3, false},  // the player in the way
      {11, 0, 0x100, 0, 3, 1000, 11, 0x100, 2, true},
      {11, 0, 0x100, 0, 1, 1000, 0, 0x100, 0, true},
      {15, 0, 0x100, 0, 2, 50, 15, 0x100, 1, true},
      {15, 0, 0x100, 0, 1, 50, 0, 0x100, 0, true},
      {20, 0, 0x700, 0x800, 3, 1000, 20, 0x740, 3, false},
      {20, 0, 0x700, 0x720, 3, 1000, 20, 0x720, 3, false},
      {20, 0, 0x700, 0x700, 3, 1000, 1, 0x700, 3, false},
      {20, 0, 0xFC0, 0x0F0, 3, 1000, 20, 0x000, 3, false},  // across 0
      {20, 0, 0x100, 0xF40, 3, 1000, 20, 0x0C0, 3, false},
  };
  box = 0x01;  // a player within 99 stands in front
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.turn << " " << std::hex << c.heading
                                    << " " << c.target);
    seed_walker(c.step);
    poke16(kWork + 68, 128);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 842, c.target);
    poke16(kWork + 844, c.timer);
    put_svector(kWork + 20, 300, -20, 400);
    put_svector(kWork + 876, -300, -20, 900);
    distance = c.distance;
    turn = c.turn;
    std::vector<port_test::expected_call> calls = {{"func_80030254", {kPlayer, kWork}}};
    std::vector<field_value> fields = {{848, 4, c.distance}, {9, 1, c.step_after},
                                       {86, 2, c.heading_after}};
    if (c.step == 10) {
      calls.push_back({"func_80031BEC", {kWork + 20, kWork + 876, c.heading, 64u}});
    } else if (c.step == 20) {
      calls.push_back({"func_80031D5C", {c.target, c.heading, 64u}});
    } else if (!c.moves) {
      // The player in front: the zone test on both sight points (the
      // work's its talk point, the player's its place), the place taken
      // back from +44 (the kept place) and the standing frame counted.
      calls.push_back({"func_80030418", {kWork, kPlayer, port_test::any_word, port_test::any_word}});
      for (const field_value& f : std::vector<field_value>{
               {20, 2, kX}, {22, 2, 0}, {24, 2, uint32_t(kZ) & 0xFFFF}, {11, 1, 1}})
        fields.push_back(f);
      for (const field_value& f : talk_sight_point()) fields.push_back(f);
      expect_player_sight_point();
    } else {
      // The move at 128, the collision and the fall from -20 toward the
      // ground at 0 (speed 4, y -16, its 16.16 copy), the home time counted.
      calls.push_back({"func_8002FEA4", {kWork, 128u, 0u, 0u}});
      calls.push_back({"func_8004B414", {kWork}});
      calls.push_back({"func_80048E6C", {kWork}});
      for (const field_value& f : std::vector<field_value>{
               {22, 2, 0xFFF0}, {32, 4, 0xFFF00000}, {70, 2, 4}, {844, 2, c.timer_after}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek16(kWork + 844), c.timer_after);
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), c.moves ? 1u : 0u);
    if (c.moves) {
      EXPECT_EQ(moves[0].args[0], kWork);
      EXPECT_EQ(moves[0].args[1], 128u);
    }
    if (c.step == 10) {
      const auto asked = calls_of("func_80031BEC");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>({asked[0].args[0], asked[0].args[1], asked[0].args[2],
                                       asked[0].args[3]}),
                (std::vector<uint32_t>{kWork + 20, kWork + 876, c.heading, 64}));
    }
  }

  // Step 0: the walk time from rand's low byte, then the walk's frame.
  seed_walker(0);
  distance = 1000;
  rand_values = {0x1FF, 0};
  expect_calls({{"func_80030254", {kPlayer, kWork}},
                {"rand"},
                {"func_800322A8", {kWork, 1u}},
                {"func_8002FEA4", {kWork, 64u, 0u, 0u}},
                {"func_8004B414", {kWork}},
                {"func_80048E6C", {kWork}},
                {"rand"}});
  expect_effect(kWork, {{9, 1, 1}, {68, 2, 64}, {86, 2, 0xFE0}, {102, 2, 0xFFE0}, {844, 2, 0xFE},
                        {848, 4, 1000}});
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 844), 0xFEu);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_TRUE(rand_values.empty());
}

// Steps no state handles leave the work as it is (the walk and the wait
// refresh the distance to the player first).
TEST_P(AmblerTest, AnUnhandledStepDoesNothing) {
  const struct {
    uint32_t state, routine, step;
    bool distance;
  } cases[] = {{1, cp.walk, 5, true},   {3, cp.wait, 2, true},      {4, cp.talk, 5, false},
               {6, cp.knock_back, 2, false}, {7, cp.appear, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.step);
    import_calls.clear();
    fill_pattern(kWork, 960);
    put_fields(kWork, {{8, 1, c.state}, {9, 1, c.step}, {852, 4, 0}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    distance = 0x1234;
    expect_calls(c.distance ? std::vector<port_test::expected_call>{{"func_80030254", {kPlayer, kWork}}}
                            : std::vector<port_test::expected_call>{});
    call(c.routine, kWork);
    EXPECT_TRUE(writes_only(kWork, before,
                            c.distance ? std::vector<field_value>{{848, 4, 0x1234}}
                                       : std::vector<field_value>{}));
    EXPECT_EQ(names(), c.distance ? std::vector<std::string>{"func_80030254"}
                                  : std::vector<std::string>{});
    // From the first player to the work.
    for (const auto& d : calls_of("func_80030254")) {
      EXPECT_EQ(d.args[0], 0x800B51B0u);
      EXPECT_EQ(d.args[1], kWork);
    }
  }
}

// A blow starts the knock-back, an address the talk.
TEST_P(AmblerTest, ABlowOrAnAddressLeavesTheWalk) {
  seed_walker(1);
  poke32(kWork + 852, 0x20000000);
  // The blow's sound and the knock-back state (its step from 0).
  expect_calls({{"func_8001E3F0", {2u}}});
  expect_effect(kWork, {{8, 2, 6}});
  call(kWalk, kWork);
  EXPECT_EQ(peek16(kWork + 8), 6u);
  EXPECT_EQ(calls_of("func_8001E3F0")[0].args[0], 2u);
  seed_walker(1);
  poke32(kTalkTarget, kWork);
  poke32(0x800A396C, 0x1357);  // the camera's talk word, handed on
  put_svector(kWork + 384, 111, -222, 333);
  poke8(kPlayer, 0x03);
  poke8(kPlayerAction, 0x05);
  // The camera turned to the talk point, from the player's heading to the
  // work (answered 0) turned about, over 256 frames.
  expect_calls({{"func_80031198", {kPlayerX, kWork + 20}},
                {"func_80039FAC", {cp.talk_point, 256u, 0x800u, 0x1357u}}});
  expect_effect(kWork, {{8, 2, 4}});
  // The talk taken: the talk target cleared, the player no longer drawn
  // and in conversation, the talk point 32 above the work's first part.
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(kPlayer, 1, {{0, 1, 0x01}});
  expect_effect(kPlayerAction, 1, {{0, 1, 0x45}});
  expect_effect(cp.talk_point, 12, {{0, 4, 111}, {4, 4, uint32_t(-254)}, {8, 4, 333}});
  call(kWalk, kWork);
  EXPECT_EQ(peek16(kWork + 8), 4u);
  EXPECT_EQ(peek32(cp.talk_point + 4), uint32_t(-254)) << "the talk point of the walkers' talk start";
}

TEST_P(AmblerTest, TheSeatedAmblerRisesWhenThePlayerComesNear) {
  seed_walker(0);
  poke8(kWork + 8, 3);
  distance = 300;
  const port_test::expected_call measure = {"func_80030254", {kPlayer, kWork}};
  expect_calls({measure});
  expect_effect(kWork, {{848, 4, 300}});
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  distance = 299;
  expect_calls({measure, {"func_800322A8", {kWork, 4u}}});
  expect_effect(kWork, {{848, 4, 299}, {9, 1, 1}, {11, 1, 0}});
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(started(), std::vector<uint32_t>{4});
  expect_calls({measure});
  expect_effect(kWork, {{848, 4, 299}});
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "animation 4 still plays";
  poke8(kWork + 167, 0x80);
  expect_calls({measure, {"func_800322A8", {kWork, 0u}}});
  expect_effect(kWork, {{848, 4, 299}, {8, 2, 1}, {11, 1, 0}});
  call(kWait, kWork);
  EXPECT_EQ(peek16(kWork + 8), 1u);
  EXPECT_EQ(started(), (std::vector<uint32_t>{4, 0}));
}

// A talk held in animation 3 keeps its animation and ends in step 4
// without walking on; the others walk on.
TEST_P(AmblerTest, ATalkInAnimationThreeStaysInStepFour) {
  for (uint8_t anim : {3, 1}) {
    SCOPED_TRACE(int(anim));
    seed_walker(0);
    poke8(kWork + 8, 4);
    poke8(kWork + 172, anim);
    poke8(kWork + 12, 17);
    poke16(kWork + 86, 0x1234);
    // Out of any other animation into the rest one; the camera still, the
    // work's message (17) opened on window 0.
    const port_test::expected_call camera = {"func_8003A13C"};
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{86, 2, 0x234}, {9, 1, anim == 3 ? 1u : 2u}};
    if (anim != 3) {
      calls.push_back({"func_800322A8", {kWork, 0u}});
      fields.push_back({11, 1, 0});
    }
    calls.push_back(camera);
    calls.push_back({"MojiTaskExec2", {0u, 17u}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kTalk, kWork);
    EXPECT_EQ(peek16(kWork + 86), 0x234u);
    EXPECT_EQ(started(), anim == 3 ? std::vector<uint32_t>{} : std::vector<uint32_t>{0});
    EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 17u);
    EXPECT_EQ(peek8(kWork + 9), anim == 3 ? 1u : 2u);
    poke8(kWork + 9, 2);
    poke32(kWindowWord, 0x08000000);
    expect_calls({});
    expect_effect(kWork, {});
    call(kTalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), 2u);
    poke32(kWindowWord, 0);
    expect_calls({});
    expect_effect(kWork, {{9, 1, 3}});
    call(kTalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), 3u);
    expect_calls({{"func_80039E18"}});
    expect_effect(kWork, {{9, 1, 4}});
    call(kTalk, kWork);
    EXPECT_TRUE(called("func_80039E18"));
    EXPECT_EQ(peek8(kWork + 9), 4u);
    poke8(kPlayer, 0x01);
    poke8(kPlayerAction, 0x41);
    expect_calls({camera});
    expect_effect(kWork, anim == 3 ? std::vector<field_value>{} : std::vector<field_value>{{8, 2, 1}});
    // The camera back: the player drawn again and out of the conversation.
    expect_effect(kPlayer, 1, {{0, 1, 0x03}});
    expect_effect(kPlayerAction, 1, {{0, 1, 0x01}});
    call(kTalk, kWork);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    EXPECT_EQ(peek8(kPlayerAction), 0x01u);
    EXPECT_EQ(peek8(kWork + 8), anim == 3 ? 4u : 1u);
    EXPECT_EQ(peek8(kWork + 9), anim == 3 ? 4u : 0u);
  }
}

// In stage 0x12, message 0 answered with the first choice hides the
// Ambler, sets flag 568 and releases it once the camera is back.
TEST_P(AmblerTest, TheMainGateTalkReleasesTheAmbler) {
  struct {
    uint32_t stage, answer;
    uint8_t message;
    uint32_t step;
  } cases[] = {{0x12, 0, 0, 20}, {0x12, 1, 0, 3}, {0x12, 0, 1, 3}, {0x03, 0, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.answer << " " << int(c.message));
    seed_walker(2);
    poke8(kWork + 8, 4);
    poke8(kWork + 12, c.message);
    poke8(kStageByte, c.stage);
    poke32(kWindowWord, c.answer);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.step}});
    call(kTalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.step);
  }
  seed_walker(20);
  poke8(kWork + 8, 4);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 21}, {0, 1, 0x01}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 21u);
  EXPECT_EQ(peek8(kWork), 0x01u);
  expect_calls({{"func_80039E18"}});
  expect_effect(kWork, {{9, 1, 22}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 22u);
  camera_moving = 1;
  expect_calls({{"func_8003A13C"}});
  expect_effect(kWork, {});
  call(kTalk, kWork);
  EXPECT_FALSE(flag(568));
  camera_moving = 0;
  poke8(kPlayer, 0x01);
  poke8(kPlayerAction, 0x40);
  // Once the camera is back: the player drawn and out of the conversation,
  // flag 568 and the work released.
  expect_calls({{"func_8003A13C"}, {"Sce_flag_on", {568u}}, {"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});
  expect_effect(kPlayerAction, 1, {{0, 1, 0x00}});
  call(kTalk, kWork);
  EXPECT_TRUE(flag(568));
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(peek8(kPlayerAction), 0x00u);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
}

// The knock-back slides along the player's facing from 512, losing 24 a
// frame; a deceleration at least the remaining speed stops it at once.
TEST_P(AmblerTest, TheKnockBackSlidesAndStops) {
  seed_walker(0);
  poke8(kWork + 8, 6);
  poke16(0x800B5206, 0x345);
  // The slide's frame: the move at the speed in force, the collision, the
  // distance from home and the landing's ground (the fall's 512 lands at
  // once on the ground at 0).
  auto slide = [this](int32_t speed) {
    return std::vector<port_test::expected_call>{{"func_8002FEA4", {kWork, speed, 0, 0}},
                                                 {"func_8004B414", {kWork}},
                                                 {"func_800302E4", {kWork + 20, kWork + 876}},
                                                 {"func_80048E6C", {kWork}}};
  };
  std::vector<port_test::expected_call> calls = {{"func_800322A8", {kWork, 4u}}};
  for (const port_test::expected_call& c : slide(512)) calls.push_back(c);
  expect_calls(calls);
  expect_effect(kWork, {{9, 1, 1}, {11, 1, 0}, {68, 2, 488}, {70, 2, 0}, {86, 2, 0x345},
                        {868, 2, 24}, {872, 2, 0}});
  call(kKnockBack, kWork);
  EXPECT_EQ(peek16(kWork + 86), 0x345u);
  EXPECT_EQ(peek16(kWork + 68), 488u);
  EXPECT_EQ(peek32(kWork + 868), 24u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(started(), std::vector<uint32_t>{4});
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 512u);

  struct {
    int16_t speed, decel, speed_after, decel_after;
  } cases[] = {{20, 24, 0, 0}, {24, 24, 0, 0}, {25, 24, 1, 24}, {-100, 24, -76, 24}, {-100, -24, -124, -24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.decel);
    poke16(kWork + 68, uint16_t(c.speed));
    poke16(kWork + 868, uint16_t(c.decel));
    expect_calls(slide(c.speed));
    expect_effect(kWork, {{68, 2, uint32_t(c.speed_after) & 0xFFFF},
                          {868, 2, uint32_t(c.decel_after) & 0xFFFF}});
    call(kKnockBack, kWork);
    EXPECT_EQ(peek_s16(kWork + 68), c.speed_after);
    EXPECT_EQ(peek_s16(kWork + 868), c.decel_after);
  }
}

// It never ends further than 4096 from home; a frame whose hit word holds
// it stays in place; the animation's end walks it on.
TEST_P(AmblerTest, TheKnockBackStaysWithin4096OfHome) {
  for (uint32_t home : {4096u, 4097u}) {
    SCOPED_TRACE(home);
    seed_walker(1);
    poke8(kWork + 8, 6);
    put_svector(kWork + 20, 8, 8, 8);
    put_svector(kWork + 44, 1, 2, 3);
    home_distance = home;
    // Still: the move at 0, then the fall of 4 onto the ground at 0; past
    // 4096 from home the place is taken back from +44 first.
    expect_calls({{"func_8002FEA4", {kWork, 0u, 0u, 0u}},
                  {"func_8004B414", {kWork}},
                  {"func_800302E4", {kWork + 20, kWork + 876}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, home > 4096
                             ? std::vector<field_value>{{20, 2, 1}, {22, 2, 0}, {24, 2, 3}, {70, 2, 0}}
                             : std::vector<field_value>{{22, 2, 0}, {70, 2, 0}});
    call(kKnockBack, kWork);
    // Measured from the work's position to its home point.
    ASSERT_EQ(calls_of("func_800302E4").size(), 1u);
    EXPECT_EQ(calls_of("func_800302E4")[0].args[0], kWork + 20);
    EXPECT_EQ(calls_of("func_800302E4")[0].args[1], kWork + 876);
    EXPECT_EQ(peek_s16(kWork + 20), home > 4096 ? 1 : 8);
    EXPECT_EQ(peek_s16(kWork + 24), home > 4096 ? 3 : 8);
  }
  seed_walker(1);
  poke8(kWork + 8, 6);
  poke32(kWork + 852, 0x02000000);
  poke8(kWork + 172, 4);
  put_svector(kWork + 20, 8, 8, 8);
  // Held: the place taken back from +44 (the kept place), the rest
  // animation.
  expect_calls({{"func_800322A8", {kWork, 0u}}});
  expect_effect(kWork, {{20, 2, kX}, {22, 2, 0}, {24, 2, uint32_t(kZ) & 0xFFFF}, {11, 1, 0}});
  call(kKnockBack, kWork);
  expect_svector(kWork + 20, kX, 0, kZ);
  EXPECT_FALSE(called("func_8002FEA4"));
  EXPECT_EQ(started(), std::vector<uint32_t>{0});

  seed_walker(1);
  poke8(kWork + 8, 6);
  poke8(kWork + 167, 0x80);
  poke8(kWork + 11, 3);
  poke32(kWork + 68, 0x02000200);
  poke16(kWork + 72, 9);
  // The animation's end after the slide's frame: walking again (state 1,
  // step 0), speeds and turn cleared.
  expect_calls({{"func_8002FEA4", {kWork, 512u, 0u, 0u}},
                {"func_8004B414", {kWork}},
                {"func_800302E4", {kWork + 20, kWork + 876}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 0u}}});
  expect_effect(kWork, {{8, 2, 1}, {11, 1, 0}, {68, 4, 0}, {72, 2, 0}});
  call(kKnockBack, kWork);
  EXPECT_EQ(peek16(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
}

// The appearance: the player held, then (after any fade) the Ambler takes
// its place with message 5 queued and walks off; a talk that ends before
// the 180 frames releases the player on that frame.
TEST_P(AmblerTest, TheAppearanceEndsWhenTheTalkEnds) {
  seed_walker(0);
  poke8(kWork, 0x01);
  poke8(kWork + 8, 7);
  can_hold = 0;
  const port_test::expected_call hold = {"func_80042238", {kPlayer}};
  expect_calls({hold});
  expect_effect(kWork, {});
  call(kAppear, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  can_hold = 1;
  poke32(kPlayer + 8, 0x01020304);
  poke32(kPlayer + 12, 0x55);
  expect_calls({hold});
  expect_effect(kWork, {{9, 1, 1}});
  // The player held: its state 3, step 0 (+10 kept), its word +12 cleared.
  expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 0}});
  expect_effect(kPlayer + 12, 4, {{0, 4, 0}});
  call(kAppear, kWork);
  EXPECT_EQ(peek32(kPlayer + 8), 0x01020003u);
  EXPECT_EQ(peek32(kPlayer + 12), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);

  poke16(kFadeWord, 1);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}});
  expect_effect(kPlayer + 1064, 33, {{32, 1, 48}});  // the player's event pose 48
  call(kAppear, kWork);
  EXPECT_EQ(peek8(0x800B55F8), 48u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_FALSE(called("func_80063BC8"));
  poke16(kFadeWord, 0);
  put_svector(kPlayerX, 100, 200, 300);
  put_words(0x800B51CC, {0x00640000, 0x00C80000, 0x012C0000, 0x77});
  poke16(kPlayerX + 6, 0x5C);  // the pad halfword of the player's position
  // Message 5 queued; the work drawn at the player's place, 50 above it,
  // with its home, its kept place and both 16.16 records the player's.
  expect_calls({{"func_80063BC8", {kWork + 20, 2u, 0u, 5u}}});
  {
    std::vector<field_value> fields = {
        {0, 1, 0x03},    {9, 1, 3},       {20, 2, 100},    {22, 2, 150},    {24, 2, 300},
        {26, 2, 0x5C},   {44, 2, 100},    {46, 2, 200},    {48, 2, 300},    {50, 2, 0x5C},
        {68, 2, 512},    {86, 2, 2700},   {844, 2, 180},   {876, 2, 100},   {878, 2, 200},
        {880, 2, 300},   {882, 2, 0x5C}};
    for (uint32_t at : {28u, 52u}) {
      for (const field_value& f : std::vector<field_value>{{at, 4, 0x00640000},
                                                           {at + 4, 4, 0x00C80000},
                                                           {at + 8, 4, 0x012C0000},
                                                           {at + 12, 4, 0x77}})
        fields.push_back(f);
    }
    expect_effect(kWork, fields);
  }
  call(kAppear, kWork);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  const port_test::call_words t = calls_of("func_80063BC8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(t.w, t.w + 4), (std::vector<uint32_t>{kWork + 20, 2, 0, 5}));
  EXPECT_EQ(peek16(kWork + 86), 2700u);
  EXPECT_EQ(peek16(kWork + 68), 512u);
  EXPECT_EQ(peek16(kWork + 844), 180u);
  EXPECT_EQ(peek8(kWork), 0x03u);
  expect_svector(kWork + 20, 100, 150, 300);
  expect_svector(kWork + 876, 100, 200, 300);
  expect_svector(kWork + 44, 100, 200, 300);
  EXPECT_EQ(words(kWork + 28, 4), (std::vector<uint32_t>{0x00640000, 0x00C80000, 0x012C0000, 0x77}));
  EXPECT_EQ(words(kWork + 52, 4), (std::vector<uint32_t>{0x00640000, 0x00C80000, 0x012C0000, 0x77}));
  EXPECT_EQ(peek8(kWork + 9), 3u);

  poke8(kTalkActive, 1);
  // The walk off at 512: the move, the collision and the fall onto the
  // ground at 0, while the talk runs.
  const std::vector<port_test::expected_call> walk_off = {{"func_8002FEA4", {kWork, 512u, 0u, 0u}},
                                                          {"func_8004B414", {kWork}},
                                                          {"func_80048E6C", {kWork}}};
  expect_calls(walk_off);
  expect_effect(kWork, {{844, 2, 179}, {22, 2, 0}, {32, 4, 0}, {70, 2, 0}});
  call(kAppear, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 844), 179u);
  poke8(kTalkActive, 0);
  poke8(kPlayer, 0x01);
  {
    std::vector<port_test::expected_call> calls = walk_off;
    calls.push_back({"func_80042314", {kPlayer}});
    calls.push_back({"Sce_flag_on", {569u}});
    expect_calls(calls);
  }
  expect_effect(kWork, {{8, 1, 1}, {9, 1, 0}, {844, 2, 178}, {22, 2, 0}, {70, 2, 0}});
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});  // the player drawn again
  call(kAppear, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_TRUE(flag(569));
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Copies, AmblerTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<ambler_copy>& i) { return i.param.name; });

}  // namespace

// Repeated contact: the counter counts contact frames only; past 60 it
// starts over and the ambler turns by 2000 to 2063 (step 20). Stage 03's
// copy and stage 12's town copy alike.
class AmblerWanderTimerTest : public WalkerTest {
 protected:
  AmblerWanderTimerTest() : WalkerTest({&q5_st03::kModule, &q5_st12::kModule}) {
    answer_import("rand", [](const port_test::import_call&) { return 0x1FFu; });
  }
};

TEST_F(AmblerWanderTimerTest, MoreThanSixtyContactFramesTurnTheAmblerAbout) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t timer;
  } copies[] = {{"03", &q5_st03::kModule, 0x8010F878}, {"12", &q5_st12::kModule, 0x801065B8}};
  const struct {
    uint32_t contact;
    int32_t count, count_after;
    uint32_t step_after, target;
  } rows[] = {
      {0, 60, 60, 1, 0x777},
      {0x0100, 59, 60, 1, 0x777},
      {0x1000, 60, 0, 20, (63 + 3000 + 2000) & 0xFFF},
  };
  for (const auto& copy : copies) {
    load(copy.module);
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << copy.stage << " contact " << r.contact << " count "
                                      << r.count);
      fill_pattern(kWork, 960);
      poke8(kWork + 9, 1);
      poke16(kWork + 86, 3000);
      poke16(kWork + 840, uint32_t(r.count));
      poke16(kWork + 842, 0x777);
      // The count +840, and past 60 the step +9 and the target +842 with
      // the one random draw of the turn.
      const bool turns = r.step_after == 20;
      std::vector<field_value> fields;
      if (r.count_after != r.count) fields.push_back({840, 2, uint32_t(r.count_after)});
      if (turns) {
        fields.push_back({9, 1, r.step_after});
        fields.push_back({842, 2, r.target});
      }
      expect_effect(kWork, fields);
      expect_calls(turns ? std::vector<port_test::expected_call>{{"rand"}}
                         : std::vector<port_test::expected_call>{});
      call(copy.timer, kWork, r.contact);
      EXPECT_EQ(peek_s16(kWork + 840), r.count_after);
      EXPECT_EQ(peek8(kWork + 9), r.step_after);
      EXPECT_EQ(peek16(kWork + 842), r.target);
      EXPECT_EQ(peek16(kWork + 86), 3000u);
    }
  }
}

// Each stage's copies of the ambler (the strollers of stages 08, 10, 13
// and 1B): the set-up keeps that stage's body record, talk zone and size,
// the frame runs that stage's state table, a knock-back blow in the walk
// starts state 6, and the contact timer turns it about past 60.
class AmblerCopiesTest : public WalkerTest {
 protected:
  // The animations started since the last clear.
  std::vector<uint32_t> args_of_anim() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  AmblerCopiesTest()
      : WalkerTest({&q5_st03::kModule, &q5_st08::kModule, &q5_st10::kModule, &q5_st13::kModule,
                    &q5_st1b::kModule}) {
    answer_import("func_8001E3F0", [](const port_test::import_call&) { return 0u; });
  }
};

TEST_F(AmblerCopiesTest, EachStagesCopiesReadItsTables) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t init, main, walk, timer;
    uint32_t states, sizes, body, zone;
  } cases[] = {
      {"03", &q5_st03::kModule, 0x8010EAB4, 0x8010E950, 0x8010EC54, 0x8010F878, 0x80117198,
       0x801171D0, 0x801171C4, 0x801171B8},
      {"08", &q5_st08::kModule, 0x8010876C, 0x80108608, 0x8010890C, 0x80109530, 0x80113B48,
       0x80113B80, 0x80113B74, 0x80113B68},
      {"10", &q5_st10::kModule, 0x80108AC8, 0x80108964, 0x80108C68, 0x8010988C, 0x80114708,
       0x80114740, 0x80114734, 0x80114728},
      {"13", &q5_st13::kModule, 0x80110870, 0x8011070C, 0x80110A10, 0x80111634, 0x80118590,
       0x801185C8, 0x801185BC, 0x801185B0},
      {"1B", &q5_st1b::kModule, 0x80107820, 0x801076BC, 0x801079C0, 0x801085E4, 0x8010E7E0,
       0x8010E818, 0x8010E80C, 0x8010E800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    // The set-up: size class 1.
    poke16(c.sizes + 2, 0x1A0);
    // A new stroller over what its slot held (the kit's pattern), as its
    // pool hands it out, placed at (-310, 0, 450) with the pad halfword
    // 0x5C, its 16.16 x and z and the word after them as its placement
    // leaves them.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x01);
    poke8(kWork + 3, 0);
    poke8(kWork + 14, 1);
    put_halves(kWork + 20, {-310, 0, 450, 0x5C});
    put_words(kWork + 28, {uint32_t(-310) << 16, 0, 450u << 16, 0x77});
    ground = -60;
    // The model bound, the ground, animation 1; every field the start-up
    // sets (the 8 bytes +20 copied to the home point, +26 still the fill).
    expect_calls({{"func_8002F9C4", {kWork, 0u}},
                  {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, 1u, 0u}}});
    expect_effect(kWork, {{0, 1, 0x03},          {8, 1, 1},           {9, 1, 0},
                          {10, 2, 0},            {14, 2, 0},          {16, 4, c.zone},
                          {22, 2, 0xFFC4},       {32, 4, 0xFFC40000}, {68, 4, 0},
                          {72, 2, 0},            {84, 4, 0},          {88, 2, 0},
                          {100, 2, 64},          {110, 2, 0},         {116, 1, 0},
                          {120, 4, c.body},      {176, 4, 0},         {344, 2, 0x1A0},
                          {346, 2, 0x1A0},       {348, 2, 0x1A0},     {350, 2, 0x4210},
                          {840, 2, 0},           {848, 4, 0x7FFFFFFF}, {852, 4, 0},
                          {856, 4, 0},           {876, 2, 0xFECA},    {878, 2, 0xFFC4},
                          {880, 2, 450},         {882, 2, 0x5C}});
    call(c.init, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.body);
    EXPECT_EQ(peek32(kWork + 16), c.zone);
    EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 344), peek16(kWork + 346), peek16(kWork + 348)}),
              (std::vector<uint32_t>{0x1A0, 0x1A0, 0x1A0}));
    expect_svector(kWork + 876, -310, -60, 450);
    EXPECT_EQ(peek8(kWork + 8), 1u);

    // The frame: state 2 by this stage's table, animation 1 asked for, the
    // angles as the set-up left them.
    put_words(c.states, {kRoutine, kRoutine + 0x100, kRoutine + 0x200});
    poke8(kWork + 8, 2);
    poke8(kWork + 172, 1);
    poke16(kWork + 90, 0x6D);
    address_calls.clear();
    // The state's routine; the first frame starts the animation's count
    // (+11 = 1) without a tick; the shadow and the contact list; the
    // previous values copied, the hit word cleared.
    expect_calls({{kRoutine + 0x200, {kWork}},
                  {"func_8002C8CC", {kWork, 48u, 512u, 0u}},
                  {"func_80051B68", {kWork, 2u, 0xFFFFFFFFu, 0u}}});
    expect_effect(kWork, {{11, 1, 1},           {44, 2, 0xFECA},     {46, 2, 0xFFC4},
                          {48, 2, 450},         {50, 2, 0x5C},       {52, 4, uint32_t(-310) << 16},
                          {56, 4, 0xFFC40000},  {60, 4, 450u << 16}, {64, 4, 0x77},
                          {92, 4, 0},           {96, 2, 0},          {98, 2, 0x6D},
                          {173, 1, 1},          {852, 4, 0}});
    call(c.main, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine + 0x200});

    // A knock-back blow while walking.
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 1);
    poke32(kWork + 852, 0x20000000);
    import_calls.clear();
    expect_calls({{"func_8001E3F0", {2u}}});
    expect_effect(kWork, {{8, 2, 6}});  // state 6, step 0
    call(c.walk, kWork);
    EXPECT_EQ(peek8(kWork + 8), 6u);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(calls_of("func_8001E3F0").size(), 1u);

    // The contact timer past 60.
    poke8(kWork + 9, 1);
    poke16(kWork + 86, 3000);
    poke16(kWork + 840, 60);
    rand_values = {0x1FF};
    expect_calls({{"rand"}});
    expect_effect(kWork, {{840, 2, 0}, {9, 1, 20}, {842, 2, (63 + 3000 + 2000) & 0xFFF}});
    call(c.timer, kWork, 0x0200);
    EXPECT_EQ(peek16(kWork + 840), 0u);
    EXPECT_EQ(peek8(kWork + 9), 20u);
    EXPECT_EQ(peek16(kWork + 842), uint32_t((63 + 3000 + 2000) & 0xFFF));
  }
}

// The strollers' state rows: the seated one rises for a player within 299,
// a knock-back takes the player's facing and slides from 512, the resume
// goes back to walking, the release frees the work.
TEST_F(AmblerCopiesTest, EachStagesStateRowsRunTheAmblersSteps) {
  answer_import("func_80030254", [](const port_test::import_call&) { return 200u; });
  for (const char* quiet : {"func_800302E4", "func_80031824", "func_8004AC8C"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t wait, knock, resume, release;
  } cases[] = {
      {"08", &q5_st08::kModule, 0x80108C68, 0x80108F00, 0x80108EF0, 0x801088EC},
      {"10", &q5_st10::kModule, 0x80108FC4, 0x8010925C, 0x8010924C, 0x80108C48},
      {"13", &q5_st13::kModule, 0x80110D6C, 0x80111004, 0x80110FF4, 0x801109F0},
      {"1B", &q5_st1b::kModule, 0x80107D1C, 0x80107FB4, 0x80107FA4, 0x801079A0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    // Seated (state 3) over what the slot held (the kit's pattern), its
    // first frame counted.
    fill_pattern(kWork, 960);
    poke8(kWork, 0x03);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 0);
    poke8(kWork + 11, 1);
    import_calls.clear();
    // The player 200 away, within 299: it rises (animation 4, step 1).
    expect_calls({{"func_80030254", {0x800B51B0u, kWork}}, {"func_800322A8", {kWork, 4u, 0u}}});
    expect_effect(kWork, {{848, 4, 200}, {11, 1, 0}, {9, 1, 1}});
    call(c.wait, kWork);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(args_of_anim(), std::vector<uint32_t>{4});

    // Knocked back (state 6, step 0) over what the slot held (the kit's
    // pattern), standing on the ground at -60 off the origin, its home
    // near, still, its animation not at its end.
    fill_pattern(kWork, 960);
    poke8(kWork, 0x03);
    put_fields(kWork, {{8, 1, 6}, {9, 1, 0}, {11, 1, 0}, {68, 4, 0}, {72, 2, 0}, {167, 1, 0}, {852, 4, 0}});
    put_halves(kWork + 20, {-310, -60, 450, 0});
    put_words(kWork + 28, {uint32_t(-310) << 16, uint32_t(-60) << 16, 450u << 16});
    put_halves(kWork + 876, {-300, -60, 440, 0});
    ground = -60;
    poke16(0x800B5206, 0x345);
    import_calls.clear();
    // Step 0 and step 1's slide in the same frame: 512 less the deceleration
    // 24; no contact, home within 4096, and the fall lands on the ground 0.
    expect_calls({{"func_800322A8", {kWork, 4u, 0u}},
                  {"func_8002FEA4", {kWork, 512u, 0u, 0u}},
                  {"func_8004B414", {kWork}},
                  {"func_800302E4", {kWork + 20, kWork + 876}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{86, 2, 0x345}, {872, 2, 0},  {68, 2, 488}, {70, 2, 0},
                          {868, 4, 24},   {11, 1, 0},   {9, 1, 1},    {22, 2, 0xFFC4},
                          {32, 4, 0xFFC40000}});
    call(c.knock, kWork);
    EXPECT_EQ(peek16(kWork + 86), 0x345u);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek16(kWork + 68), 488u);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 512u);

    poke16(kWork + 8, 0x0507);
    expect_effect(kWork, {{8, 2, 1}});  // state 1, step 0
    call(c.resume, kWork);
    EXPECT_EQ(peek16(kWork + 8), 1u);

    import_calls.clear();
    expect_calls({{"func_80031824", {kWork}}});
    call(c.release, kWork);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
  }
}

}  // namespace ambler_test

// The town roamer on each stage's copy (q5_st06, q5_st12 and q5_st1B;
// synthetic images loaded): the player's distances, the take-off, the flight
// band and its turns, the walls, the way off the grid, the standing talker;
// the class routines by subtype and by state, the set-up and the part looks.
#include <ostream>
#include <utility>

#include "tests/support/walker_fixture.h"

namespace roamer_town_test {

using namespace port_test::walker;
using port_test::WalkerTest;

// One stage's copy: its routines and its tables (subtype routines, state
// routines, animations).
struct roamer_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, roam, talker, watch, flight_part, ground_parts, rand_turn, main2,
      flight_start;
  uint32_t subtypes, states, animations;
  uint32_t talk_point;  // three words the talker writes for the event camera
};

void PrintTo(const roamer_copy& c, std::ostream* os) { *os << c.name; }

const roamer_copy kCopies[] = {
    {"Stage06", &q5_st06::kModule, 0x8010C4F8, 0x8010C5C4, 0x8010C698, 0x8010CAD8, 0x8010CCC8,
     0x8010CD90, 0x8010CDB0, 0x8010CF08, 0x8010D050, 0x8010D0EC, 0x80125168, 0x80125170,
     0x80125178, 0x8012BA10},
    {"Stage12", &q5_st12::kModule, 0x80104518, 0x801045E4, 0x801046B8, 0x80104AF8, 0x80104CE8,
     0x80104DB0, 0x80104DD0, 0x80104F28, 0x80105070, 0x8010510C, 0x80109378, 0x80109380,
     0x80109388, 0x8010E55C},
    {"Stage1B", &q5_st1b::kModule, 0x8010533C, 0x80105408, 0x801054DC, 0x8010591C, 0x80105B0C,
     0x80105BD4, 0x80105BF4, 0x80105D4C, 0x80105E94, 0x80105F30, 0x8010E700, 0x8010E708,
     0x8010E710, 0x80113E64},
};

constexpr uint32_t kTextFlags = 0x80098A5B;

class RoamerTownTest : public WalkerTest, public testing::WithParamInterface<roamer_copy> {
 protected:
  RoamerTownTest()
      : WalkerTest({GetParam().module}),
        cp(GetParam()),
        kRoam(cp.roam),
        kTalker(cp.talker),
        kWatch(cp.watch),
        kFlightStart(cp.flight_start) {
    load(cp.module);
    // The talker takes the player's address (flags, action byte, talk
    // target) and writes its talk point.
    writes_player_state();
    writes_player_talk_target();
    also_writes(cp.talk_point, 12);
    for (const char* quiet : {"Sound_call2", "MojiTaskExec2", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return uint32_t(distance); });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return uint32_t(off_grid); });
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      int32_t d = ((int32_t(c.args[0]) - int32_t(c.args[1])) & 0xFFF);
      if (d >= 2048) d -= 4096;
      const int32_t r = int16_t(c.args[2]);
      return uint32_t(d > r ? r : d < -r ? -r : d);
    });
  }
  // A roaming walker in the state, alive and drawn, on ground 1000 off
  // the origin at (0x2A0, 1000, -0x3C0) in both forms, at its walking
  // speed 128 without a climb, its angles (0x100, 0x200, 0x300) and their
  // steps (8, 12, -4), its counter 5 and no wall frames, the player far; a
  // pattern everywhere else.
  void roamer(uint32_t state) {
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork, 0x03);
    poke8(kWork + 8, state);
    poke8(kWork + 9, 5);
    poke8(kWork + 12, 0);
    put_svector(kWork + 20, 0x2A0, 1000, -0x3C0);
    put_words(kWork + 28, {0x2A0u << 16, 1000u << 16, uint32_t(-0x3C0) << 16});
    put_halves(kWork + 68, {128, 0});
    put_halves(kWork + 84, {0x100, 0x200, 0x300});
    put_halves(kWork + 864, {8, 12, -4});
    poke16(kWork + 100, 64);
    poke32(kWork + 840, 0xEEEEEEEE);
    ground = 1000;
    distance = 5000;
  }
  // The start-up's fields on a work whose flags byte was `flags` and whose
  // ground lies at `y`: turn speed 64, pitch and tilt 0, drawn, the copy's
  // animation table, scale 512 and colour 0x4210, pitch rate 10, walking
  // speed 128, the rest of the rates, speeds, counters and words cleared,
  // the shadow word 0x80.
  std::vector<field_value> start_up(uint8_t flags, int32_t y) const {
    return {{0, 1, uint32_t(flags | 0x02)}, {9, 1, 0},      {12, 1, 0},      {16, 4, 0},
            {22, 2, uint32_t(y) & 0xFFFF},  {32, 4, uint32_t(y) << 16},
            {68, 2, 128},  {70, 2, 0},     {72, 2, 0},      {84, 2, 0},      {88, 2, 0},
            {100, 2, 64},  {110, 2, 0},    {116, 1, 0},     {120, 4, cp.animations},
            {176, 4, 0},   {344, 2, 512},  {346, 2, 512},   {348, 2, 512},   {350, 2, 0x4210},
            {840, 4, 0},   {844, 4, 0},    {848, 4, 0},     {852, 4, 0x80},  {864, 2, 10},
            {866, 2, 0},   {868, 2, 0}};
  }
  // A move on the map (the move along the speeds, the grid test of the
  // place, the map collision), the ground under it, the player's distance,
  // an animation tick.
  static std::vector<port_test::expected_call> with_move(std::vector<port_test::expected_call> before,
                                                         uint32_t vx, uint32_t vy,
                                                         std::vector<port_test::expected_call> after) {
    before.push_back({"func_8002FEA4", {kWork, vx, vy, 0}});
    before.push_back({"func_80048DAC", {kWork + 20}});
    before.push_back({"func_8004B414", {kWork}});
    before.insert(before.end(), after.begin(), after.end());
    return before;
  }
  static port_test::expected_call ground_call() { return {"func_80048E6C", {kWork}}; }
  static port_test::expected_call distance_call() { return {"func_80030254", {kPlayer, kWork}}; }
  static port_test::expected_call tick() { return {"func_80032488", {kWork}}; }
  // The random turn step from a draw r: (r x the frame counter) & 15, times
  // 4, less 32; the other two steps cleared.
  std::vector<field_value> new_turn_step(uint32_t r) {
    const uint32_t s = ((r * peek16(0x1F800002)) & 15) * 4 - 32;
    return {{864, 2, 0}, {866, 2, s & 0xFFFF}, {868, 2, 0}};
  }
  std::vector<uint32_t> parts() {
    return {peek8(kWork + 255), peek8(kWork + 259), peek8(kWork + 263)};
  }
  const roamer_copy& cp;
  const uint32_t kRoam, kTalker, kWatch, kFlightStart;
  int32_t distance = 5000;
  bool off_grid = false;
};

TEST_P(RoamerTownTest, ThePlayersDistancePicksWalkWalkAwayOrTakeOff) {
  struct {
    uint32_t state;
    int32_t distance;
    uint32_t state_after;
    int32_t anim;  // started, or -1
  } cases[] = {
      {1, 399, 4, -1}, {1, 400, 3, 2}, {3, 599, 3, -1}, {3, 600, 1, 1},
      {2, 600, 2, -1}, {1, 600, 1, -1}, {4, 400, 3, 2}, {2, 399, 4, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " distance " << c.distance);
    roamer(c.state);
    distance = c.distance;
    std::vector<port_test::expected_call> calls = {distance_call()};
    std::vector<field_value> fields = {{8, 1, c.state_after}};
    if (c.anim >= 0) {
      calls.push_back({"func_800322A8", {kWork, uint32_t(c.anim), 0}});
      fields.insert(fields.end(), {{255, 1, 0xFF}, {259, 1, 0xFF}, {263, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kWatch, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    const std::vector<port_test::import_call> starts = calls_of("func_800322A8");
    ASSERT_EQ(starts.size(), c.anim < 0 ? 0u : 1u);
    if (c.anim >= 0) {
      EXPECT_EQ(starts[0].args[1], uint32_t(c.anim));
      EXPECT_EQ(parts(), (std::vector<uint32_t>{0xFF, 0xFF, 0}));
    }
  }
}

TEST_P(RoamerTownTest, ATakeOffWaitsForTheFramePoseThenRisesWithSound265) {
  for (uint32_t pose : {0x09u, 0x08u}) {
    SCOPED_TRACE(pose);
    roamer(4);
    poke8(kWork + 164, pose);
    put_svector(kWork + 255, 0xFFFF, 0xFFFF, 0xFFFF);
    const bool takes_off = pose == 0x08;
    // Waiting, the animation plays; taking off, the wings, animation 4,
    // every part shown, collision mode 1, climbing 256, state 5. Either
    // way it moves and stays on the ground.
    std::vector<field_value> fields = {{22, 2, 1000}, {32, 4, 1000u << 16}, {840, 4, 0}};
    if (takes_off) {
      expect_calls(with_move({{"Sound_call2", {265, kWork + 20}}, {"func_800322A8", {kWork, 4, 0}}},
                             128, uint32_t(-256), {ground_call()}));
      fields.insert(fields.end(), {{8, 1, 5}, {70, 2, 0xFF00}, {116, 1, 1},
                                   {255, 1, 0}, {259, 1, 0}, {263, 1, 0}});
    } else {
      expect_calls(with_move({tick()}, 128, 0, {ground_call()}));
    }
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kRoam, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), takes_off ? 5u : 4u);
    EXPECT_EQ(called("func_80032488"), !takes_off);
    EXPECT_EQ(peek32(kWork + 840), 0u);
    if (!takes_off) continue;
    const std::vector<port_test::import_call> sounds = calls_of("Sound_call2");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args[0], 265u);
    EXPECT_EQ(sounds[0].args[1], kWork + 20);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 4u);
    EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(peek8(kWork + 116), 1u);
    EXPECT_EQ(peek_s16(kWork + 70), -256);
  }
  // Rising: the last take-off frame starts the flight look.
  roamer(5);
  poke16(kWork + 70, uint32_t(-256));
  poke8(kWork + 167, 0x80);
  expect_calls(with_move({{"func_800322A8", {kWork, 3, 0}}}, 128, uint32_t(-256), {}));
  expect_effect(kWork, {{8, 1, 6}, {255, 1, 0}, {259, 1, 0}, {263, 1, 0xFF}, {840, 4, 0}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0xFF}));
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 3u);
  EXPECT_FALSE(called("func_80048E6C")) << "no ground snap while rising";
}

TEST_P(RoamerTownTest, InFlightItHoldsSixHundredAboveTheGroundAndTurnsEvery64Frames) {
  struct {
    int32_t y;
    uint32_t counter;
    int32_t rise;
    bool new_turn;
  } cases[] = {{399, 5, 64, false}, {400, 64, 0, true}, {401, 0, -256, true}, {300, 63, 64, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " counter " << c.counter);
    roamer(6);
    poke16(kWork + 22, uint32_t(c.y));
    poke8(kWork + 9, c.counter);
    rand_values = {3};
    // The heading by its step, the climb toward 600 above the ground, the
    // move; a new turn step every 64th frame; the count, the animation.
    std::vector<port_test::expected_call> after;
    if (c.new_turn) after.push_back({"rand"});
    after.push_back(tick());
    expect_calls(with_move({ground_call()}, 128, uint32_t(c.rise), after));
    std::vector<field_value> fields = {{9, 1, (c.counter + 1) & 0xFF},
                                       {70, 2, uint32_t(c.rise) & 0xFFFF},
                                       {86, 2, 0x200 + 12},
                                       {840, 4, 0}};
    if (c.new_turn) {
      const std::vector<field_value> t = new_turn_step(3);
      fields.insert(fields.end(), t.begin(), t.end());
    }
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kRoam, kWork), 0u);
    EXPECT_EQ(peek_s16(kWork + 70), c.rise);
    EXPECT_EQ(called("rand"), c.new_turn);
    if (!c.new_turn) rand_values.clear();
    EXPECT_EQ(peek8(kWork + 9), (c.counter + 1) & 0xFF);
    EXPECT_EQ(peek8(kWork + 8), 6u);
  }
}

TEST_P(RoamerTownTest, SixtyOneWallFramesTurnItAboutByTwoThousandOdd) {
  for (uint32_t walls : {59u, 60u}) {
    SCOPED_TRACE(walls);
    roamer(6);
    poke16(kWork + 22, 400);
    poke8(kWork + 12, walls);
    poke16(kWork + 86, 100);
    poke16(kWork + 866, 40);  // the flight's turn step comes first
    contact = 0x0100;
    rand_values = {63};
    // At the cruising height; the wall keeps the turn step (cleared beside
    // it) and counts; the 61st wall frame turns it about.
    std::vector<port_test::expected_call> after;
    if (walls == 60) after.push_back({"rand"});
    after.push_back(tick());
    expect_calls(with_move({ground_call()}, 128, 0, after));
    std::vector<field_value> fields = {{9, 1, 6},      {12, 1, walls == 60 ? 0u : 60u},
                                       {70, 2, 0},     {86, 2, 140},
                                       {840, 4, 0},    {864, 2, 0},
                                       {866, 2, 40},   {868, 2, 0}};
    if (walls == 60) fields.insert(fields.end(), {{8, 1, 8}, {102, 2, 2203}});
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kRoam, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 12), walls == 60 ? 0u : 60u);
    EXPECT_EQ(peek8(kWork + 8), walls == 60 ? 8u : 6u);
    if (walls == 60) {
      EXPECT_EQ(peek16(kWork + 102), 2203u) << "63 + (100 + 40) + 2000";
    } else {
      rand_values.clear();
    }
  }
  // Turning about at its turn speed, back to flight once there.
  roamer(8);
  poke16(kWork + 86, 100);
  poke16(kWork + 102, 140);
  expect_calls({{"func_80031D5C", {140, 100, 64}}, tick()});
  expect_effect(kWork, {{86, 2, 140}, {840, 4, 0}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek16(kWork + 86), 140u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  expect_calls({{"func_80031D5C", {140, 140, 64}}, tick()});
  expect_effect(kWork, {{8, 1, 6}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
}

TEST_P(RoamerTownTest, OffTheGridTheWorkIsFreedAndLeftAlone) {
  roamer(6);
  off_grid = true;
  // Flying: the heading by its step, the cruising height 600 above the
  // ground below it (climbing), the move; off the grid the work is freed
  // and the frame ends there.
  expect_calls({{"func_80048E6C", {kWork}},
                {"func_8002FEA4", {kWork, 128, uint32_t(-256), 0}},
                {"func_80048DAC", {kWork + 20}},
                {"func_80031824", {kWork}}});
  expect_effect(kWork, {{70, 2, 0xFF00}, {86, 2, 0x200 + 12}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_TRUE(called("func_80031824"));
  EXPECT_FALSE(called("func_80032488"));
  EXPECT_EQ(peek32(kWork + 840), 0xEEEEEEEEu) << "the routine stopped at once";
}

TEST_P(RoamerTownTest, AWalkThenAPauseWithANewTurnStep) {
  roamer(1);
  poke8(kWork + 9, 0);
  // Each angle by its step, the move, the ground, the player far: walking
  // on; the walk ran out.
  expect_calls(with_move({}, 128, 0, {ground_call(), distance_call(), tick()}));
  expect_effect(kWork, {{8, 1, 2}, {22, 2, 1000}, {32, 4, 1000u << 16}, {84, 2, 0x108},
                        {86, 2, 0x20C}, {88, 2, 0x2FC}, {840, 4, 0}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "the walk ran out";
  poke8(kWork + 9, 9);
  import_calls.clear();
  expect_calls({distance_call()});
  expect_effect(kWork, {{9, 1, 10}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  EXPECT_FALSE(called("func_8002FEA4")) << "a pause does not move";
  rand_values = {1, 0x47};
  std::vector<field_value> fields = new_turn_step(1);
  fields.insert(fields.end(), {{8, 1, 1}, {9, 1, 8}});
  expect_calls({{"rand"}, {"rand"}, distance_call()});
  expect_effect(kWork, fields);
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 8u) << "(0x47 & 63) + 1";
}

// The roaming walker's set-up frame (animation 1, the ground look, state
// 1), a walk frame that counts its walk down after turning its three
// angles by their steps, the walk away (turned by the step from the player
// toward the work, moved and snapped to the ground), a rising frame before
// the take-off animation's end, and state 7, which only clears +840.
TEST_P(RoamerTownTest, TheSetUpWalkWalkAwayAndRisingFrames) {
  // Set-up: the state's first frame.
  roamer(0);
  put_svector(kWork + 255, 0x1234, 0x1234, 0x1234);
  ground = 700;
  std::vector<field_value> fields = start_up(0x03, 700);
  fields.insert(fields.end(), {{8, 1, 1}, {255, 1, 0xFF}, {259, 1, 0xFF}, {263, 1, 0}});
  expect_calls({{"func_8002F9C4", {kWork, 0}}, ground_call(), {"func_800322A8", {kWork, 1, 0}}});
  expect_effect(kWork, fields);
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0xFF, 0xFF, 0}));
  EXPECT_EQ(peek_s16(kWork + 22), 700);
  EXPECT_EQ(peek16(kWork + 100), 64u);
  EXPECT_EQ(peek32(kWork + 840), 0u);
  EXPECT_FALSE(called("func_8002FEA4")) << "the set-up frame does not move";

  // A walk frame with walk left: each angle by its step, modulo 4096.
  roamer(1);
  poke8(kWork + 9, 5);
  put_halves(kWork + 84, {0xFF0, 0x100, 0x7F0});
  put_halves(kWork + 864, {0x20, 0x30, -0x20});
  ground = 900;
  expect_calls(with_move({}, 128, 0, {ground_call(), distance_call(), tick()}));
  expect_effect(kWork, {{9, 1, 4}, {22, 2, 900}, {32, 4, 900u << 16}, {84, 2, 0x010},
                        {86, 2, 0x130}, {88, 2, 0x7D0}, {840, 4, 0}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 84), peek16(kWork + 86), peek16(kWork + 88)}),
            (std::vector<uint32_t>{0x010, 0x130, 0x7D0}));
  EXPECT_EQ(peek_s16(kWork + 22), 900);
  EXPECT_EQ(peek32(kWork + 32), 900u << 16);
  EXPECT_TRUE(called("func_8002FEA4"));
  EXPECT_TRUE(called("func_80032488"));

  // The walk away: the step from the player toward the work, asked with the
  // heading and the turn speed.
  roamer(3);
  poke16(kWork + 86, 0xFF0);
  distance = 500;
  turn = 0x25;
  ground = 800;
  expect_calls(with_move({{"func_80031BEC", {0x800B51C4, kWork + 20, 0xFF0, 64}}}, 128, 0,
                         {ground_call(), distance_call(), tick()}));
  expect_effect(kWork, {{22, 2, 800}, {32, 4, 800u << 16}, {86, 2, 0x015}, {840, 4, 0}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  const auto asked = calls_of("func_80031BEC");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>({asked[0].args[0], asked[0].args[1], asked[0].args[2],
                                   asked[0].args[3]}),
            (std::vector<uint32_t>{0x800B51C4, kWork + 20, 0xFF0, 64}));
  EXPECT_EQ(peek16(kWork + 86), 0x015u);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "the player still between 400 and 600";
  EXPECT_EQ(peek_s16(kWork + 22), 800);
  EXPECT_TRUE(called("func_8002FEA4"));
  EXPECT_TRUE(called("func_80032488"));
  EXPECT_EQ(peek32(kWork + 840), 0u);

  // Rising before the take-off animation's last frame: it plays on.
  roamer(5);
  poke16(kWork + 70, uint32_t(-256));
  poke8(kWork + 167, 0x7F);
  expect_calls(with_move({tick()}, 128, uint32_t(-256), {}));
  expect_effect(kWork, {{840, 4, 0}});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 5u);
  EXPECT_TRUE(called("func_80032488"));
  EXPECT_FALSE(called("func_800322A8"));

  // State 7: only the frame word cleared.
  roamer(7);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({});
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_TRUE(writes_only(kWork, before, {{840, 4, 0}}));
  EXPECT_TRUE(import_calls.empty());
}

// A talker state past 4 only queues its draw-list entry.
TEST_P(RoamerTownTest, TheTalkerInAnUnknownStateOnlyDraws) {
  fill_pattern(kWork, 960);
  put_fields(kWork, {{8, 1, 5}});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}}});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_TRUE(writes_only(kWork, before, {}));
}

TEST_P(RoamerTownTest, TheTalkerShows42OnlyAfterTurningAndTheCamera) {
  const port_test::expected_call draw = {"func_80051B68", {kWork, 1, uint32_t(-1), 0}};
  const port_test::expected_call camera = {"func_8003A13C"};
  const auto facing = [](uint32_t heading) -> port_test::expected_call {
    return {"func_80031BEC", {kWork + 20, 0x800B51C4, heading, 0}};
  };
  // A fresh talker over the pattern: flags 0, subtype 1, mode 0, heading
  // 0x200, its first part (the talk point) at (-310, 45, 1210); the player
  // drawn and its action byte 0x05.
  fill_pattern(kWork, 960);
  poke8(kWork, 0);
  poke8(kWork + 3, 1);
  poke8(kWork + 8, 0);
  poke16(kWork + 86, 0x200);
  put_halves(kWork + 384, {-310, 45, 1210});
  poke8(kPlayer, 0x03);
  poke8(kPlayer + 189, 0x05);
  ground = 1000;
  // The heading from the player to the bird, for the event camera.
  answer_import("func_80031198", [](const port_test::import_call&) { return 0x321u; });
  std::vector<field_value> fields = start_up(0x00, 1000);
  fields.push_back({8, 1, 1});
  expect_calls({{"func_8002F9C4", {kWork, 0}}, ground_call(), draw});
  expect_effect(kWork, fields);
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  expect_calls({draw});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "not addressed";
  poke32(kTalkTarget, kWork);
  // Addressed: the turn toward the player (none: turn speed 0), the camera
  // at the talk point from 256 along the heading from the bird to the
  // player.
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x200, 2048}},
                {"func_80031198", {0x800B51C4, kWork + 20}},
                {"func_80039FAC", {cp.talk_point, 256, 0x321 + 2048, peek32(0x800A396C)}},
                draw});
  expect_effect(kWork, {{8, 1, 2}, {100, 2, 0}});
  // Taking up the talk: the player hidden and in conversation, the talk
  // target cleared, the talk point (+384, +386 - 32, +388).
  expect_effect(kPlayer, 1, {{0, 1, 0x01}});
  expect_effect(kPlayer + 189, 1, {{0, 1, 0x45}});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(cp.talk_point, 12, {{0, 4, uint32_t(-310)}, {4, 4, 13}, {8, 4, 1210}});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  turn = 12;
  camera_moving = 0;
  expect_calls({facing(0x200), draw});
  expect_effect(kWork, {{86, 2, 0x20C}});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "still turning";
  turn = 0;
  camera_moving = 1;
  expect_calls({facing(0x20C), camera, draw});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "the camera still moving";
  EXPECT_FALSE(called("MojiTaskExec2"));
  camera_moving = 0;
  expect_calls({facing(0x20C), camera, {"MojiTaskExec2", {0, 42}}, {"func_800322A8", {kWork, 8, 0}}, draw});
  expect_effect(kWork, {{8, 1, 3}, {9, 1, 0}});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 42u);
  poke8(kTextFlags, 0x08);
  expect_calls({draw});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "window 0 open";
  poke8(kTextFlags, 0);
  expect_calls({{"func_80039E18"}, draw});
  expect_effect(kWork, {{8, 1, 4}});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_TRUE(called("func_80039E18"));
  camera_moving = 1;
  expect_calls({camera, draw});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  camera_moving = 0;
  expect_calls({camera, draw});
  expect_effect(kWork, {{8, 1, 1}});
  // The player given back: drawn again, out of the conversation.
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});
  expect_effect(kPlayer + 189, 1, {{0, 1, 0x05}});
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 0) & 2, 2u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0u);
}

TEST_P(RoamerTownTest, AFlightStartRisesEightyWithSound265) {
  // A new walker as its pool hands it out over what the slot held (the
  // kit's pattern), state 0.
  fill_pattern(kWork, 960);
  as_allocated(kWork, true);
  poke8(kWork, 0x00);
  ground = 1000;
  rand_values = {6};
  // The start-up, animation 3 at frame 6 & 3, the flight look, collision
  // mode 1, climbing 16, 80 above the ground, the next state, the wings.
  std::vector<field_value> fields = start_up(0x00, 920);
  fields.insert(fields.end(), {{8, 1, 1}, {70, 2, 0xFFF0}, {116, 1, 1},
                               {255, 1, 0}, {259, 1, 0}, {263, 1, 255}});
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, {"rand"},
                {"func_800322A8", {kWork, 3, 2}}, {"Sound_call2", {265, kWork + 20}}});
  expect_effect(kWork, fields);
  EXPECT_EQ(call(kFlightStart, kWork), 0u);
  EXPECT_EQ(peek_s16(kWork + 22), 920);
  EXPECT_EQ(peek_s32(kWork + 32), 920 << 16);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 70), -16);
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0xFF}));
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 2u) << "frame 6 & 3";
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 265u);
}

// The class routines keep the frame's first place and run the routine by the
// subtype (+3) or by the state (+8); only the first adds the shadow, and only
// for a drawn work.
TEST_P(RoamerTownTest, TheClassRoutinesKeepThePlaceAndRunBySubtypeOrState) {
  struct class_case {
    const char* what;
    bool by_subtype;
    uint8_t flags;
    bool shadow;
  };
  const class_case cases[] = {{"by subtype, drawn", true, 0x03, true},
                              {"by subtype, hidden", true, 0x01, false},
                              {"by state, drawn", false, 0x03, false}};
  for (const class_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 0, c.flags);
    poke8(kWork + 3, 1);
    poke8(kWork + 8, 2);
    put_words(c.by_subtype ? cp.subtypes : cp.states, {kRoutine, kRoutine + 0x10, kRoutine + 0x20});
    std::vector<uint8_t> want = bytes(kWork, 960);
    for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {84u, 92u}, {36u, 60u}})
      for (uint32_t i = 0; i < 8; ++i) want[to + i] = want[from + i];
    std::vector<port_test::expected_call> calls = {
        {c.by_subtype ? kRoutine + 0x10 : kRoutine + 0x20, {kWork}}};
    if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 12, 512, 0}});
    expect_calls(calls);
    call(c.by_subtype ? cp.main : cp.main2, kWork);
    EXPECT_EQ(bytes(kWork, 960), want) << "only the previous place written";
    EXPECT_TRUE(writes_only(kWork, want, {})) << "the whole work";
    ASSERT_EQ(called(), std::vector<uint32_t>{c.by_subtype ? kRoutine + 0x10 : kRoutine + 0x20});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const std::vector<port_test::import_call> shadow = calls_of("func_8002C8CC");
    ASSERT_EQ(shadow.size(), c.shadow ? 1u : 0u);
    if (c.shadow) {
      EXPECT_EQ(std::vector<uint32_t>(shadow[0].args.w, shadow[0].args.w + 4),
                (std::vector<uint32_t>{kWork, 12, 512, 0}));
    }
  }
}

// The set-up writes its fields over a pattern and leaves the state alone.
TEST_P(RoamerTownTest, TheSetUpWritesItsFieldsAndLeavesTheState) {
  fill_pattern(kWork, 960);
  poke8(kWork + 0, 0x01);
  poke8(kWork + 8, 6);
  put_svector(kWork + 20, 300, -40, -700);
  ground = -120;
  import_calls.clear();
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}});
  expect_effect(kWork, start_up(0x01, -120));
  call(cp.init, kWork);
  EXPECT_EQ(peek8(kWork + 0), 0x03u) << "drawn";
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  EXPECT_EQ(peek_s16(kWork + 22), -120);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-120) << 16);
  EXPECT_EQ(peek16(kWork + 20), 300u);
  EXPECT_EQ(peek16(kWork + 24), uint32_t(-700) & 0xFFFF);
  EXPECT_EQ(peek16(kWork + 68), 128u);
  EXPECT_EQ(peek32(kWork + 70), 0u) << "+70 and +72";
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek16(kWork + 100), 64u);
  EXPECT_EQ(peek16(kWork + 110), 0u);
  EXPECT_EQ(peek8(kWork + 116), 0u);
  EXPECT_EQ(peek32(kWork + 120), cp.animations);
  EXPECT_EQ(peek32(kWork + 176), 0u);
  EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 344), peek16(kWork + 346), peek16(kWork + 348),
                                   peek16(kWork + 350)}),
            (std::vector<uint32_t>{512, 512, 512, 0x4210}));
  EXPECT_EQ(words(kWork + 840, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek32(kWork + 848), 0u);
  EXPECT_EQ(peek32(kWork + 852), 128u);
  EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 864), peek16(kWork + 866), peek16(kWork + 868)}),
            (std::vector<uint32_t>{10, 0, 0}));
  const std::vector<port_test::import_call> binds = calls_of("func_8002F9C4");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].args[0], kWork);
  EXPECT_EQ(binds[0].args[1], 0u);
}

// The part looks: 0 with a non-zero flag, else 0xFF; each writes only its
// own bytes.
TEST_P(RoamerTownTest, ThePartLooksWriteOnlyTheirBytes) {
  for (uint32_t flag : {0u, 1u, 0x100u}) {
    SCOPED_TRACE(flag);
    fill(kWork + 248, 20, 0x11);
    const uint32_t v = flag ? 0 : 0xFF;
    expect_calls({});
    expect_effect(kWork, {{255, 1, v}, {259, 1, v}});
    call(cp.ground_parts, kWork, flag);
    EXPECT_EQ(parts(), (std::vector<uint32_t>{v, v, 0x11}));
    fill(kWork + 248, 20, 0x11);
    expect_calls({});
    expect_effect(kWork, {{263, 1, v}});
    call(cp.flight_part, kWork, flag);
    EXPECT_EQ(parts(), (std::vector<uint32_t>{0x11, 0x11, v}));
    EXPECT_EQ(bytes(kWork + 248, 7), std::vector<uint8_t>(7, 0x11));
  }
}

// In flight, each frame of wall contact counts; the 61st turns it about to
// (rand & 63) + heading + 2000; no contact counts nothing.
TEST_P(RoamerTownTest, TheTurnAboutCountsWallFramesOnly) {
  struct turn_case {
    uint32_t flags;
    int32_t count, count_after;
    uint32_t state_after, target;
  };
  // The target heading 0x123 as the last turn about left it.
  const turn_case cases[] = {{0, 60, 60, 6, 0x123},
                             {0x0400, 59, 60, 6, 0x123},
                             {0x0400, 60, 0, 8, (0x25 + 3000 + 2000) & 0xFFF},
                             {0x2000, -3, -2, 6, 0x123}};
  for (const turn_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " count " << c.count);
    fill_pattern(kWork, 960);
    poke16(kWork + 102, 0x123);
    poke8(kWork + 8, 6);
    poke8(kWork + 12, uint8_t(c.count));
    poke16(kWork + 86, 3000);
    rand_values = c.state_after == 8 ? std::deque<uint32_t>{0x1E5} : std::deque<uint32_t>{};
    const bool turns = c.state_after == 8;
    expect_calls(turns ? std::vector<port_test::expected_call>{{"rand"}}
                       : std::vector<port_test::expected_call>{});
    std::vector<field_value> fields;
    if (c.flags) fields.push_back({12, 1, uint32_t(c.count_after) & 0xFF});
    if (turns) fields.insert(fields.end(), {{8, 1, 8}, {102, 2, c.target}});
    expect_effect(kWork, fields);
    call(cp.rand_turn, kWork, c.flags);
    EXPECT_EQ(int8_t(peek8(kWork + 12)), c.count_after);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    EXPECT_EQ(peek16(kWork + 102), c.target);
    EXPECT_EQ(peek16(kWork + 86), 3000u);
    EXPECT_TRUE(rand_values.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RoamerTownTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<roamer_copy>& i) { return i.param.name; });

}  // namespace roamer_town_test

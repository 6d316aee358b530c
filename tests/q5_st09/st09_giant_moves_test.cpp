// Stage 09's giant movement behaviours: the walk's near test, ledge, timer,
// turn and footsteps, the charge's ends, its ledge and turn keeping the
// time left and its stamp, the arena walk's rectangles and near limit, and
// the knock-back's 28 frames.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_giant_moves_test {

using namespace ruin_test;

constexpr uint32_t kWalk = 0x8011047C;
constexpr uint32_t kArenaWalk = 0x801106F0;
constexpr uint32_t kCharge = 0x801109A4;
constexpr uint32_t kKnockback = 0x80111508;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kPlanned = 13, kFlags = 1248, kTimer = 1252,
                   kReload = 1254;

class St09GiantMovesTest : public RuinTest {
 protected:
  St09GiantMovesTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    g = take(kPool1444, 1, 0x41);
    poke8(g, 3);
    poke16(g + 46, 100);
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return wall; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return facing; });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return passed; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects.empty()) return 0u;
      const uint32_t v = effects.front();
      effects.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80031BEC", "Swing_Camera2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void start(uint32_t sub, uint32_t step = 0) {
    forget_calls();
    poke8(g + kBehaviour, sub);
    poke16(g + kSubState, step);
    poke8(g + kPlanned, 0);
  }

  // The facing test toward player 0 within +-c (its second test always
  // passes with 2048), the giant's heading +86 0.
  port_test::expected_call facing_test(uint32_t c, uint32_t heading = 0) const {
    return {"func_80031DCC", {g + 28, heading, c, 0x800B51CC, port_test::any_word, 2048}};
  }
  // Whether the giant ran past the player.
  port_test::expected_call passed_test() const {
    return {"func_80031E60", {0x800B51CC, port_test::any_word, 2048, g + 28, 0, 1024}};
  }
  // The move step with speed v: the move, the map collision, the ground.
  std::vector<port_test::expected_call> move_step(uint32_t v) const {
    return {{"func_8002FEA4", {g, v, 0, 0}}, {"func_8004B414", {g}}, {"func_80048E6C", {g}}};
  }
  static std::vector<port_test::expected_call> then(std::vector<port_test::expected_call> a,
                                                    const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  uint32_t g = 0, wall = 0, facing = 1, passed = 0;
  int32_t ground = 100;
  std::deque<uint32_t> effects;
};

// The walk: at 819199 near (attack, the animation withdrawn), at 819200 not;
// the 80 frames running out on a ledge frame: the ledge wins, the charge
// time 60 all the same.
TEST_F(St09GiantMovesTest, TheWalkAttacksNearAndALedgeWinsOverTheCharge) {
  const struct {
    uint32_t dist;
    bool facing;
    uint32_t sub, planned;
  } cases[] = {{819199, true, 6, 0}, {819199, false, 3, 6}, {819200, true, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    start(1);
    poke8(g + 173, 7);
    poke32(g + 128, c.dist);
    facing = c.facing;
    if (c.sub == 1) {
      // Not near: the timer counted, the turn (by 0), the move step with
      // speed 256 on the ground 100, the footstep on pose 0.
      expect_calls(then({{"func_80031BEC", {g + 20, 0x800B51C4, 0, 32}}},
                        then(move_step(256), {{"Sound_call2", {200, g + 20}}})));
      expect_effect(g, {{10, 2, 1}, {22, 2, 100}, {32, 4, 100u << 16}, {172, 1, 1},
                        {1252, 2, 79}, {1256, 2, 0}});
    } else {
      // Near: the animation kept, the attack at once or after the turn.
      expect_calls({facing_test(128)});
      expect_effect(g, {{9, 1, c.sub}, {10, 2, 0}, {13, 1, c.planned}, {172, 1, 7},
                        {1252, 2, 80}, {1256, 2, 0}});
    }
    call(kWalk, g);
    EXPECT_EQ(peek8(g + kBehaviour), c.sub);
    EXPECT_EQ(peek8(g + kPlanned), c.planned);
    EXPECT_EQ(peek8(g + 172), c.sub == 1 ? 1u : 7u);
    EXPECT_EQ(peek16(g + kTimer), c.sub == 1 ? 79u : 80u) << "counted from the first frame on";
  }
  start(1, 1);
  poke32(g + 128, 0x7FFFFFFF);
  poke16(g + kTimer, 0);
  poke16(g + 20, 500);
  poke16(g + 44, 400);
  ground = 133;
  // The charge chosen facing the player, then the ledge 33 below: turn,
  // then walk, the animation kept (7), the position put back from the
  // previous frame's copy (x 400, y 100, the rest 0).
  expect_calls(then({facing_test(128), {"func_80031BEC", {g + 20, 0x800B51C4, 0, 32}}},
                    then(move_step(256), {{"Sound_call2", {200, g + 20}}})));
  expect_effect(g, {{9, 1, 3},    {10, 2, 0},    {13, 1, 1},    {20, 2, 400},  {22, 2, 100},
                    {24, 4, 0},   {28, 4, 0},    {32, 4, 0},    {36, 4, 0},    {40, 4, 0},
                    {172, 1, 7},  {1252, 2, 0xFFFF}, {1254, 2, 60}});
  call(kWalk, g);
  EXPECT_EQ(peek8(g + kBehaviour), 3u);
  EXPECT_EQ(peek8(g + kPlanned), 1u) << "the ledge: turn, then walk";
  EXPECT_EQ(peek16(g + kReload), 60u);
  EXPECT_EQ(peek16(g + 20), 400u);
}

// The charge ends when its time runs out (at once from a charge time of
// 0), on touching the player, or within 0x48000; a wall turns it keeping
// the time left, which the next charge takes up.
TEST_F(St09GiantMovesTest, TheChargeEndsOrTurnsKeepingItsTime) {
  const struct {
    const char* what;
    uint32_t step;
    int16_t reload, timer;
    uint32_t touch, dist;
    bool finished;
  } cases[] = {{"charge time 0", 0, 0, 9, 0, 0x7FFFFFFF, true},
               {"touch", 1, 60, 20, 2, 0x7FFFFFFF, true},
               {"at 0x48000", 1, 60, 20, 0, 0x48000, false},
               {"below 0x48000", 1, 60, 20, 0, 0x47FFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(2, c.step);
    poke16(g + kFlags, 0);
    poke16(g + kReload, uint32_t(c.reload));
    poke16(g + kTimer, uint32_t(c.timer));
    poke8(g + 1271, c.touch);
    poke32(g + 128, c.dist);
    // The first frame starts the timer from the charge time; a finished
    // charge ends the frame; else the move step with speed 512 and the
    // passed test.
    std::vector<field_value> fields{{1248, 2, c.finished ? 1u : 0u},
                                    {1252, 2, uint32_t(uint16_t(c.step == 0 ? c.reload - 1 : c.timer - 1))}};
    if (c.step == 0) fields.insert(fields.end(), {{10, 2, 1}, {172, 1, 2}, {1256, 2, 0}});
    if (!c.finished) fields.insert(fields.end(), {{22, 2, 100}, {32, 4, 100u << 16}});
    expect_calls(c.finished ? std::vector<port_test::expected_call>{}
                            : then(move_step(512), {passed_test()}));
    expect_effect(g, fields);
    call(kCharge, g);
    EXPECT_EQ(peek16(g + kFlags) & 1, c.finished ? 1u : 0u);
  }
  start(2, 1);
  poke8(g + 1271, 0);
  poke32(g + 128, 0x7FFFFFFF);
  poke16(g + kTimer, 26);
  wall = 0x100;
  // A wall: turn, then charge again; the animation kept (+173 is 0), the
  // time left kept.
  expect_calls(move_step(512));
  expect_effect(g, {{9, 1, 3}, {10, 2, 0}, {13, 1, 2}, {22, 2, 100}, {32, 4, 100u << 16},
                    {172, 1, 0}, {1252, 2, 25}, {1254, 2, 25}});
  call(kCharge, g);
  EXPECT_EQ(peek8(g + kBehaviour), 3u);
  EXPECT_EQ(peek8(g + kPlanned), 2u);
  EXPECT_EQ(peek16(g + kReload), 25u);
  start(2);
  wall = 0;
  expect_calls(then(move_step(512), {passed_test()}));
  expect_effect(g, {{10, 2, 1}, {172, 1, 2}, {1252, 2, 24}, {1256, 2, 0}});
  call(kCharge, g);
  EXPECT_EQ(peek16(g + kTimer), 24u) << "the resumed charge";
  passed = 1;
  // Past the player: turn, then walk; the time left kept.
  expect_calls(then(move_step(512), {passed_test()}));
  expect_effect(g, {{9, 1, 3}, {10, 2, 0}, {13, 1, 1}, {172, 1, 0}, {1252, 2, 23},
                    {1254, 2, 23}});
  call(kCharge, g);
  EXPECT_EQ(peek8(g + kPlanned), 1u) << "past the player: turn, then walk";
}

// A stamp frame: three puffs at the dust distances ahead on the ground (a
// full pool skips a puff), the giant back where it started the frame, the
// camera shake and the sound in any case.
TEST_F(St09GiantMovesTest, TheChargeStampsDustShakesAndSounds) {
  put_words(0x8011E24C, {0x00C80064, 0x0000012C});
  start(2, 1);
  poke16(g + kTimer, 20);
  poke32(g + 128, 0x7FFFFFFF);
  poke8(g + 166, 1);
  poke16(g + 44, 400);
  poke16(g + 48, 600);
  const uint32_t a = take(kPool72, 20, 0x94), b = take(kPool72, 21, 0x95);
  for (uint32_t e : {a, b}) {
    fill_pattern(e, 72);
    poke8(e + 1, e == a ? 0x94 : 0x95);
  }
  effects = {a, 0, b};
  // The puffs (class 0x80 type 0x42, flags 5) where the giant stood after
  // the move ahead (the stand-in does not move it): the first at the move
  // step's place (0, 120, 0), the second at the place put back from the
  // previous frame's copy (400, 100, 600); each on the ground under it.
  expect_effect(a, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 0}, {58, 2, 130}, {60, 4, 0}});
  expect_effect(b, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 400}, {58, 2, 140}, {60, 4, 600}});
  // The ground: 120 under the giant, then under each puff's point in turn.
  std::deque<int32_t> grounds = {120, 130, 140};
  answer_import("func_80048E6C", [&](const port_test::import_call&) {
    const int32_t v = grounds.front();
    if (grounds.size() > 1) grounds.pop_front();
    return uint32_t(v);
  });
  // The move step (on the ground 120), then the three puffs: each work
  // asked for, a free one placed by the move ahead and the ground there;
  // the position put back from the previous frame's copy; the shake and
  // the sound.
  expect_calls(then(move_step(512),
                    {passed_test(),
                     {"func_80031618"}, {"func_8002FEA4", {g, 100, 0, 0}}, {"func_80048E6C", {g}},
                     {"func_80031618"},
                     {"func_80031618"}, {"func_8002FEA4", {g, 300, 0, 0}}, {"func_80048E6C", {g}},
                     {"Swing_Camera2", {30, 2000, 5000, g + 20}},
                     {"Sound_call2", {194, g + 20}}}));
  expect_effect(g, {{20, 2, 400}, {22, 2, 100}, {24, 4, 600}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0},
                    {40, 4, 0}, {1252, 2, 19}});
  call(kCharge, g);
  EXPECT_EQ(peek16(a + 2), 0x4280u);
  EXPECT_EQ(peek8(a), 5u);
  EXPECT_EQ(peek16(b + 2), 0x4280u);
  std::vector<int32_t> speeds;
  for (const auto& c : calls_of("func_8002FEA4")) speeds.push_back(int32_t(c.args[1]));
  EXPECT_EQ(speeds, (std::vector<int32_t>{512, 100, 300}));
  EXPECT_EQ(int16_t(peek16(a + 58)), 130) << "the ground under the puff's point";
  EXPECT_EQ(int16_t(peek16(b + 58)), 140);
  EXPECT_EQ(peek16(g + 20), 400u) << "back at the frame's start";
  EXPECT_EQ(args_of("Swing_Camera2", 4), (std::vector<std::vector<uint32_t>>{{30, 2000, 5000, g + 20}}));
  std::vector<uint32_t> ids;
  for (const auto& s : sounds()) ids.push_back(s[0]);
  EXPECT_EQ(ids, std::vector<uint32_t>{194});
}

// The walk's later frames: the timer running out hands over to the charge
// only below 0; the turn toward the player (at most 32) in 12 bits; the
// footstep on poses whose low two bits are 0; the height the move step
// finds, also in 16.16.
TEST_F(St09GiantMovesTest, TheWalksTimerTurnAndFootsteps) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 200u; });
  const struct {
    int16_t timer;
    uint32_t pose;
    uint32_t sub;
    bool footstep;
  } cases[] = {{1, 4, 1, true}, {0, 5, 2, false}, {7, 2, 1, false}, {7, 8, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timer << " " << c.pose);
    start(1, 1);
    poke32(g + 128, 0x7FFFFFFF);
    poke16(g + kTimer, uint32_t(c.timer));
    poke16(g + 86, 4000);
    poke8(g + 164, c.pose);
    ground = 90;
    // The timer below 0 chooses the charge (facing the player) with the
    // charge time 60; the turn by 200; the move step on the ground 90.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields{{10, 2, c.sub == 2 ? 0u : 1u}, {22, 2, 90}, {32, 4, 90u << 16},
                                    {86, 2, 104}, {1252, 2, uint32_t(uint16_t(c.timer - 1))}};
    if (c.sub == 2) {
      calls.push_back(facing_test(128, 4000));
      fields.push_back({9, 1, 2});
      fields.push_back({1254, 2, 60});
    }
    calls.push_back({"func_80031BEC", {g + 20, 0x800B51C4, 4000, 32}});
    calls = then(calls, move_step(256));
    if (c.footstep) calls.push_back({"Sound_call2", {200, g + 20}});
    expect_calls(calls);
    expect_effect(g, fields);
    call(kWalk, g);
    EXPECT_EQ(peek8(g + kBehaviour), c.sub);
    EXPECT_EQ(peek16(g + 86), 104u) << "4000 + 200 in 12 bits";
    EXPECT_EQ(args_of("func_80031BEC", 4),
              (std::vector<std::vector<uint32_t>>{{g + 20, 0x800B51C4, 4000, 32}}));
    EXPECT_EQ(peek16(g + 22), 90u);
    EXPECT_EQ(peek32(g + 32), 90u << 16);
    EXPECT_EQ(sounds(), c.footstep ? (std::vector<std::vector<uint32_t>>{{200, g + 20}})
                                   : std::vector<std::vector<uint32_t>>{});
  }
}

// The charge on a ledge turns back to charging and is put back where it
// stood; on a wall it turns but keeps its place.
TEST_F(St09GiantMovesTest, TheChargeOnALedgeIsPutBack) {
  const struct {
    int32_t ground;
    uint32_t wall;
    bool restored;
  } cases[] = {{133, 0, true}, {100, 0x100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground);
    start(2, 1);
    poke8(g + 1271, 0);
    poke32(g + 128, 0x7FFFFFFF);
    poke16(g + kTimer, 20);
    poke16(g + 20, 500);
    poke16(g + 44, 400);
    ground = c.ground;
    wall = c.wall;
    // Turn, then charge again, the animation kept (+173 is 0), the time
    // left kept; on the ledge the position put back from the previous
    // frame's copy (x 400, y 100, the rest 0).
    expect_calls(move_step(512));
    std::vector<field_value> fields{{9, 1, 3}, {10, 2, 0}, {13, 1, 2}, {172, 1, 0},
                                    {1252, 2, 19}, {1254, 2, 19}};
    if (c.restored)
      fields.insert(fields.end(), {{20, 2, 400}, {22, 2, 100}, {24, 4, 0}, {28, 4, 0},
                                   {32, 4, 0}, {36, 4, 0}, {40, 4, 0}});
    else
      fields.insert(fields.end(), {{20, 2, 500}, {22, 2, 100}, {32, 4, 100u << 16}});
    expect_effect(g, fields);
    call(kCharge, g);
    EXPECT_EQ(peek8(g + kBehaviour), 3u);
    EXPECT_EQ(peek8(g + kPlanned), 2u);
    EXPECT_EQ(peek16(g + 20), c.restored ? 400u : 500u);
  }
  wall = 0;
}

// The arena walk's rectangles: the route's far edge is outside, the
// arena's inside; far with the cooldown running it walks on.
TEST_F(St09GiantMovesTest, TheArenaWalkReadsItsRectangles) {
  put_words(0x8011E1B4, {uint32_t(2000) | uint32_t(3000) << 16, 100 | 100u << 16});  // route
  put_words(0x8011E1C0, {0 | 0u << 16, 10000 | 10000u << 16});                        // walk
  put_words(0x8011E22C, {1000 | 1000u << 16, 500 | 500u << 16});                      // arena
  const struct {
    const char* what;
    int16_t px, pz;
    uint32_t dist;
    int16_t cooldown;
    uint32_t sub, planned;
  } cases[] = {{"in the route", 2099, 3050, 0x7FFFFFFF, 0, 10, 9},
               {"route's far edge", 2100, 3050, 0x7FFFFFFF, 0, 0, 0},
               {"arena's far edge, near", 1500, 1500, 100, 0, 13, 0},
               {"just not near", 1200, 1200, 819200, 5, 8, 0},
               {"just near", 1200, 1200, 819199, 5, 13, 0},
               {"far, cooldown running", 1200, 1200, 0x200001, 5, 8, 0},
               {"far", 1200, 1200, 0x200001, 0, 12, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(8);
    poke16(kPlX, uint32_t(c.px));
    poke16(kPlZ, uint32_t(c.pz));
    poke32(g + 128, c.dist);
    poke16(g + 1308, uint32_t(c.cooldown));
    poke16(g + 20, 5000);
    poke16(g + 24, 5000);
    // The first frame's animation 1 and +1256; a choice hands over (the
    // route's through the turn); outside the arena and near it keeps the
    // animation (+173 is 0), the route's and the far attack do not; else the straight walk's move step on the ground
    // 100 with its footstep.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields{{1256, 2, 0}};
    if (c.sub == 8) {
      calls = then(move_step(256), {{"Sound_call2", {200, g + 20}}});
      fields.insert(fields.end(),
                    {{10, 2, 1}, {22, 2, 100}, {32, 4, 100u << 16}, {172, 1, 1}});
    } else {
      if (c.sub == 13) calls.push_back(facing_test(128));
      if (c.sub == 12) calls.push_back(facing_test(1024));
      fields.insert(fields.end(), {{9, 1, c.sub}, {10, 2, 0}, {13, 1, c.planned},
                                   {172, 1, c.sub == 10 || c.sub == 12 ? 1u : 0u}});
    }
    expect_calls(calls);
    expect_effect(g, fields);
    call(kArenaWalk, g);
    EXPECT_EQ(peek8(g + kBehaviour), c.sub);
    EXPECT_EQ(peek8(g + kPlanned), c.planned);
  }
}

// The knock-back: no new one for 28 frames, then the end with knock-backs
// allowed again; at speed 0 it does not move on.
TEST_F(St09GiantMovesTest, TheKnockBackLasts28Frames) {
  start(4);
  poke16(g + kFlags, 0x0004);
  poke16(g + 68, 9);
  int frames = 0;
  for (; frames < 40 && (peek16(g + kFlags) & 1) == 0; ++frames) {
    // Every frame the move step with speed +68 x 8 = 0 on the ground 100;
    // the first sets the knock-back up (+68 cleared, 27 frames to come, no
    // new knock-back), the later count down, the 27th finishes.
    expect_calls(move_step(0));
    if (frames == 0)
      expect_effect(g, {{10, 2, 1}, {22, 2, 100}, {32, 4, 100u << 16}, {68, 2, 0}, {172, 1, 4},
                        {kFlags, 2, 0}, {kTimer, 2, 27}, {1256, 2, 0}});
    else if (frames < 27)
      expect_effect(g, {{kTimer, 2, uint32_t(27 - frames)}});
    else
      expect_effect(g, {{kTimer, 2, 0}, {kFlags, 2, 5}});
    call(kKnockback, g);
    if (frames == 0) { EXPECT_EQ(peek16(g + kFlags) & 4, 0u); }
  }
  EXPECT_EQ(frames, 28);
  EXPECT_EQ(peek16(g + kFlags), 0x0005u);
  for (const auto& c : calls_of("func_8002FEA4")) EXPECT_EQ(c.args[1], 0u);
}

// The arena walk stepping out of its walk rectangle goes to behaviour 11
// and is put back where the frame began; the knock-back on a ledge is put
// back too.
TEST_F(St09GiantMovesTest, LeavingTheWalkAreaOrALedgePutsTheGiantBack) {
  put_words(0x8011E1B4, {uint32_t(2000) | uint32_t(3000) << 16, 100 | 100u << 16});  // route
  put_words(0x8011E1C0, {0 | 0u << 16, 10000 | 10000u << 16});                        // walk
  put_words(0x8011E22C, {1000 | 1000u << 16, 500 | 500u << 16});                      // arena
  start(8, 1);
  poke16(kPlX, 1200);
  poke16(kPlZ, 1200);
  poke32(g + 128, 0x100000);
  poke16(g + 1308, 0);
  poke16(g + 20, 10500);
  poke16(g + 24, 5000);
  poke16(g + 44, 9000);
  poke16(g + 48, 5000);
  // The straight walk (move step, footstep) leaves the walk rectangle:
  // behaviour 11, the position put back from the previous frame's copy.
  expect_calls(then(move_step(256), {{"Sound_call2", {200, g + 20}}}));
  expect_effect(g, {{9, 1, 11}, {10, 2, 0}, {20, 2, 9000}, {22, 2, 100}, {24, 2, 5000},
                    {26, 2, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}, {40, 4, 0}});
  call(kArenaWalk, g);
  EXPECT_EQ(peek8(g + kBehaviour), 11u);
  EXPECT_EQ(peek16(g + kSubState), 0u);
  EXPECT_EQ(peek16(g + 20), 9000u);

  start(4, 1);
  poke16(g + kTimer, 10);
  poke16(g + 20, 500);
  poke16(g + 44, 400);
  ground = 133;
  // A later frame: counted down; the move step (+68 is 0) meets a ledge
  // 33 below and the position is put back.
  expect_calls(move_step(0));
  expect_effect(g, {{kTimer, 2, 9}, {20, 2, 400}, {22, 2, 100}, {24, 2, 5000}, {26, 2, 0},
                    {28, 4, 0}, {32, 4, 0}, {36, 4, 0}, {40, 4, 0}});
  call(kKnockback, g);
  EXPECT_EQ(peek16(g + 20), 400u);
  EXPECT_EQ(peek16(g + kTimer), 9u);
  ground = 100;
}

}  // namespace st09_giant_moves_test

// Stage 09's burrower behaviours: the sink and rise through the floor, the
// hidden wait, the face's turns, the chase at a drop of 32 or 33, the ends
// with their effect (or without, from a full pool) and the rush's touch.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_burrower_states_test {

using namespace ruin_test;

constexpr uint32_t kSink = 0x80105D40;
constexpr uint32_t kRise = 0x80105F58;
constexpr uint32_t kWalk = 0x80106238;
constexpr uint32_t kKnockback = 0x80106424;
constexpr uint32_t kRush = 0x80106550;
constexpr uint32_t kLeap = 0x801067E4;
constexpr uint32_t kChase = 0x80106904;
constexpr uint32_t kPop = 0x80106AFC;
constexpr uint32_t kFace = 0x80106B78;
constexpr uint32_t kAct = 0x801059D4;
constexpr uint32_t kSubs = 0x8011DEBC;
constexpr uint32_t kGroups = 0x8011E948;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kFlags = 840, kTimer = 844;

class BurrowerStatesTest : public RuinTest {
 protected:
  BurrowerStatesTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    w = take(kPool960, 3, 0x23);
    poke8(w, 3);
    poke16(w + 46, 100);
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    // The turn toward a player at `player_angle`: the whole rest below
    // twice the limit, else the limit.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      const int32_t rest = player_angle - int32_t(c.args[2]);
      const int32_t limit = int32_t(c.args[3]);
      return uint32_t(std::abs(rest) < 2 * limit ? rest : (rest < 0 ? -limit : limit));
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects.empty()) return 0u;
      const uint32_t v = effects.front();
      effects.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80036470", "func_8005D4C0", "func_80047148"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // The frames until the behaviour finishes; `calls` gives each frame's
  // calls where the case states them.
  int run_until_done(uint32_t entry, int limit = 200,
                     std::function<std::vector<port_test::expected_call>(int)> calls = {}) {
    int frames = 0;
    while (frames < limit && (peek16(w + kFlags) & 1) == 0) {
      if (calls) expect_calls(calls(frames));
      call(entry, w);
      ++frames;
    }
    return frames;
  }

  // The ground step after a move: the collision and the ground height.
  std::vector<port_test::expected_call> ground_step() const {
    return {{"func_8004B414", {w}}, {"func_80048E6C", {w}}};
  }
  // The previous frame's copy put back: x 400, y 100 (+46), the rest 0.
  static std::vector<field_value> restored() {
    return {{20, 2, 400}, {22, 2, 100}, {24, 4, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}, {40, 4, 0}};
  }

  uint32_t w = 0;
  int32_t ground = 100, player_angle = 0;
  std::deque<uint32_t> collisions, effects;
};

// The sink: 12 frames to the first table frame, three more, three frames
// of 17 down (the first in the frame the table ends); it ends flat 50 under
// the ground, the shadow kept on the floor.
TEST_F(BurrowerStatesTest, TheSinkGoesFlatUnderTheFloor) {
  put_words(0x8011DEF8, {0x04030201});
  put_words(0x8011DEF0, {0x0C000D00, 0x0E000F00});
  poke16(w + 22, 100);
  poke16(w + 908, 0);
  poke16(w + kFlags, 0x000A);
  // Each frame's calls and fields: the start (animation 11, 11 frames,
  // not exposed, the sound 188), the count, the four table frames (y by
  // the byte, the offset against it, the y scale by the halfword), the
  // sound 187 and three steps of 17 down (the scale down by 1365), then
  // flat 50 under the ground and finished.
  const auto y_at = [](int32_t y, int32_t offset, uint32_t scale) {
    return std::vector<field_value>{{22, 2, uint32_t(uint16_t(y))},
                                    {32, 4, uint32_t(uint16_t(y)) << 16},
                                    {908, 2, uint32_t(uint16_t(offset))},
                                    {896, 4, scale}};
  };
  std::vector<std::pair<std::vector<port_test::expected_call>, std::vector<field_value>>> frames_of;
  frames_of.push_back({{{"Sound_call2", {188, w + 20}}},
                       {{kSubState, 1, 1}, {172, 1, 11}, {848, 2, 0}, {kTimer, 2, 10},
                        {kFlags, 2, 0x0002}}});
  for (uint32_t f = 1; f <= 10; ++f) frames_of.push_back({{}, {{kTimer, 2, 10 - f}}});
  auto with = [](std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  frames_of.push_back(
      {{}, with({{kSubState, 1, 2}, {kTimer, 2, 3}, {kFlags, 2, 0x0022}}, y_at(104, -4, 0x0E00))});
  frames_of.push_back({{}, with({{kTimer, 2, 2}}, y_at(107, -7, 0x0F00))});
  frames_of.push_back({{}, with({{kTimer, 2, 1}}, y_at(109, -9, 0x0C00))});
  frames_of.push_back({{}, with({{kTimer, 2, 0}}, y_at(110, -10, 0x0D00))});
  frames_of.push_back({{{"Sound_call2", {187, w + 20}}},
                       with({{kSubState, 1, 3}, {kTimer, 2, 2}}, y_at(127, -27, 0x0D00 - 1365))});
  frames_of.push_back({{}, with({{kTimer, 2, 1}}, y_at(144, -44, 0x0D00 - 2 * 1365))});
  frames_of.push_back({{}, with({{kTimer, 2, 0}}, y_at(161, -61, uint32_t(0x0D00 - 3 * 1365)))});
  frames_of.push_back({{{"func_80048E6C", {w}}},
                       with({{kSubState, 1, 4}, {kTimer, 2, 0xFFFF}, {264, 1, 4},
                             {kFlags, 2, 0x0023}},
                            y_at(150, -50, 1))});
  std::vector<int> heights;
  int frames = 0;
  while (frames < 40 && (peek16(w + kFlags) & 1) == 0) {
    if (size_t(frames) < frames_of.size()) {
      expect_calls(frames_of[frames].first);
      expect_effect(w, frames_of[frames].second);
    }
    call(kSink, w);
    heights.push_back(int16_t(peek16(w + 22)));
    // The drawing offset keeps the shadow on the floor at 100.
    EXPECT_EQ(int16_t(peek16(w + 22)) + int16_t(peek16(w + 908)), 100) << "frame " << frames;
    if (frames == 0) { EXPECT_EQ(peek16(w + kFlags), 0x0002u) << "no longer exposed"; }
    ++frames;
  }
  EXPECT_EQ(frames, 12 + 3 + 3 + 1) << "the first step down in the last table frame's slot";
  EXPECT_EQ(std::vector<int>(heights.begin() + 11, heights.end()),
            (std::vector<int>{104, 107, 109, 110, 127, 144, 161, 150}));
  EXPECT_EQ(peek32(w + 896), 1u);
  EXPECT_EQ(int16_t(peek16(w + 908)), -50);
  EXPECT_EQ(peek8(w + 264), 4u);
  EXPECT_EQ(peek16(w + kFlags), 0x0023u) << "scaled, ended";
  std::vector<uint32_t> ids;
  for (const auto& s : sounds()) ids.push_back(s[0]);
  EXPECT_EQ(ids, (std::vector<uint32_t>{188, 187}));
}

// Hidden: it waits in step 0 (no damage, not exposed) while its group is
// calm and the player is farther than 0x20000; the player at 0x20000 or an
// alarm raises it.
TEST_F(BurrowerStatesTest, AHiddenBurrowerWaitsUntilThePlayerComesOrTheAlarm) {
  poke8(w + 13, 1);
  const struct {
    uint32_t dist, alarm;
    bool rises;
  } cases[] = {{0x20001, 0, false}, {0x20000, 0, true}, {0x900000, 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    poke16(w + kSubState, 0);
    poke16(w + kFlags, 0x0008);
    poke32(w + 128, c.dist);
    poke8(kGroups + 3, c.alarm);
    // Waiting: no damage, not exposed. Rising: the detection test on and
    // its record reset, the sound, and the first of the three steps up (17
    // each, the drawing offset and the y scale following).
    for (int i = 0; i < 3 && peek8(w + kSubState) == 0; ++i) {
      if (c.rises) {
        const uint32_t y = peek16(w + 22), offset = peek16(w + 908), scale = peek32(w + 896);
        expect_calls({{"func_80036470", {w + 876}}, {"Sound_call2", {187, w + 20}}});
        expect_effect(w, {{kSubState, 1, 1}, {kTimer, 2, 2}, {264, 1, 5}, {848, 2, 0},
                          {kFlags, 2, 0x0500}, {22, 2, uint16_t(y - 17)},
                          {32, 4, uint32_t(uint16_t(y - 17)) << 16}, {908, 2, uint16_t(offset + 17)},
                          {896, 4, scale + 1365}});
      } else {
        expect_calls({});
        expect_effect(w, {{848, 2, 0}, {kFlags, 2, 0x0400}});
      }
      call(kRise, w);
    }
    EXPECT_EQ(peek8(w + kSubState) != 0, c.rises);
    EXPECT_EQ(peek16(w + kFlags), c.rises ? 0x0500u : 0x0400u);
  }
}

// The rise from leaving the floor: seen on the frame it stands, it ends
// there; otherwise it stands up to 60 frames waiting to see the player.
TEST_F(BurrowerStatesTest, TheRiseEndsAtOnceWhenThePlayerIsSeenOnLanding) {
  effects_not_stated("the rise's first frame is AHiddenBurrowerWaitsUntilThePlayerComesOrTheAlarm's;"
                     " this case follows its 24 to 84 frames to their end");
  for (bool seen_on_landing : {true, false}) {
    SCOPED_TRACE(seen_on_landing);
    poke16(w + kSubState, 0);
    poke32(w + 128, 0);
    poke16(w + kFlags, 0);
    // 3 up, the 4 table frames, a pause of 5, 11 turning, standing on the
    // 24th.
    const int upto_ground = 24;
    int frames = 0;
    while (frames < 200 && (peek16(w + kFlags) & 1) == 0) {
      if (frames == upto_ground - 1 && seen_on_landing)
        poke16(w + kFlags, peek16(w + kFlags) | 0x10);
      // The start's record reset and sound; the stand-up's sound and the
      // eleven frames turning toward the player (limit 128, facing 0); the
      // ground once it stands.
      std::vector<port_test::expected_call> calls;
      if (frames == 0) calls = {{"func_80036470", {w + 876}}, {"Sound_call2", {187, w + 20}}};
      if (frames == 12) calls.push_back({"Sound_call2", {188, w + 20}});
      if (frames >= 12 && frames <= 22) calls.push_back({"func_80031BEC", {w + 20, 0x800B51C4, 0, 128}});
      if (frames == upto_ground - 1) calls.push_back({"func_80048E6C", {w}});
      expect_calls(calls);
      call(kRise, w);
      ++frames;
    }
    EXPECT_EQ(frames, seen_on_landing ? upto_ground : upto_ground + 60);
    EXPECT_EQ(peek16(w + kFlags) & 0x0529, 0x0009u) << "ended exposed, sight off, damageable";
    EXPECT_EQ(peek16(w + 22), 100u) << "standing on the ground";
  }
}

// The face: 31 away ends at once; 40 turns all in its first frame and ends
// in its second; 100 turns 32, 32, 36 and ends in its fourth.
TEST_F(BurrowerStatesTest, TheFaceTurnsAtMost32AndEndsOnASmallTurn) {
  const struct {
    int32_t away;
    int frames;
    std::vector<uint32_t> headings;  // after each frame
  } cases[] = {{31, 1, {2031}},
               {40, 2, {2040, 2040}},
               {100, 4, {2032, 2064, 2100, 2100}},
               {-100, 4, {1968, 1936, 1900, 1900}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    poke16(w + kSubState, 0);
    poke16(w + kFlags, 0);
    poke16(w + 86, 2000);
    player_angle = 2000 + c.away;
    // Each frame turns by the turn toward the player (limit 32); the first
    // asks for animation 1; the frame whose turn is at most 31 finishes.
    for (int f = 0; f < c.frames; ++f) {
      expect_calls({{"func_80031BEC", {w + 20, 0x800B51C4, f == 0 ? 2000u : c.headings[f - 1], 32}}});
      std::vector<field_value> fields{{86, 2, c.headings[f]}};
      if (f == 0) fields.insert(fields.end(), {{kSubState, 1, 1}, {172, 1, 1}, {848, 2, 0}});
      if (f == c.frames - 1) fields.push_back({kFlags, 2, 1});
      expect_effect(w, fields);
      call(kFace, w);
    }
    EXPECT_EQ(peek16(w + kFlags) & 1, 1u);
    EXPECT_EQ(c.headings.size(), size_t(c.frames));
    EXPECT_EQ(peek16(w + 86), uint32_t(2000 + c.away));
  }
}

// The chase walks down a drop of 32, leaps down one of 33 from where it
// stood, turns about at a rise of 33 or a wall.
TEST_F(BurrowerStatesTest, TheChaseWalksDown32AndLeapsDown33) {
  const struct {
    int32_t ground;
    uint32_t wall;
    uint32_t sub;
    bool turned;
  } cases[] = {{132, 0, 7, false}, {133, 0, 6, false}, {67, 0, 7, true}, {100, 0x400, 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground);
    poke8(w + kBehaviour, 7);
    poke16(w + kSubState, 0x0001);
    poke16(w + kTimer, 50);
    poke16(w + 20, 500);
    poke16(w + 44, 400);
    poke16(w + 86, 100);
    player_angle = 100;
    ground = c.ground;
    collisions = {c.wall};
    // The HUD mode, the turn (by 0), the move at 128, the ground step; the
    // drop of 33 hands over to the leap from where it stood; a rise of 33
    // or the wall puts it back turned about; the timer counts.
    expect_calls({{"func_8005D4C0"},
                  {"func_80031BEC", {w + 20, 0x800B51C4, 100, 32}},
                  {"func_8002FEA4", {w, 128, 0, 0}},
                  {"func_8004B414", {w}},
                  {"func_80048E6C", {w}}});
    std::vector<field_value> fields{{908, 2, 0}};
    if (c.sub == 6) {
      fields.insert(fields.end(), {{kBehaviour, 1, 6}, {kSubState, 2, 0}});
      for (const auto& f : restored()) fields.push_back(f);
    } else if (c.turned) {
      fields.insert(fields.end(), {{86, 2, 100 ^ 0x800}, {kTimer, 2, 49}});
      for (const auto& f : restored()) fields.push_back(f);
    } else {
      fields.insert(fields.end(), {{22, 2, uint32_t(c.ground)}, {32, 4, uint32_t(c.ground) << 16},
                                   {kTimer, 2, 49}});
    }
    expect_effect(w, fields);
    call(kChase, w);
    EXPECT_EQ(peek8(w + kBehaviour), c.sub);
    const bool restored = c.sub == 6 || c.turned;
    EXPECT_EQ(peek16(w + 20), restored ? 400u : 500u);
    EXPECT_EQ(peek16(w + 86), c.turned ? 100u ^ 0x800 : 100u);
  }
}

// The chase's first frame starts the run animation 1 with the power word
// cleared and moves at 128 along the heading, neither up nor sideways.
TEST_F(BurrowerStatesTest, TheChaseStartsRunningAt128) {
  poke8(w + kBehaviour, 7);
  poke16(w + kSubState, 0x0000);
  poke8(w + 172, 0x0D);
  poke16(w + 848, 0x1234);
  poke16(w + 20, 500);
  poke16(w + 86, 100);
  player_angle = 100;
  ground = 132;
  collisions = {0};
  // The run animation, the power cleared, 120 frames less this one; the
  // chase's frame: the HUD mode, the turn (by 0), the move, the ground
  // step to 132.
  expect_calls({{"func_8005D4C0"},
                {"func_80031BEC", {w + 20, 0x800B51C4, 100, 32}},
                {"func_8002FEA4", {w, 128, 0, 0}},
                {"func_8004B414", {w}},
                {"func_80048E6C", {w}}});
  expect_effect(w, {{kSubState, 1, 1}, {22, 2, 132}, {32, 4, 132u << 16}, {172, 1, 1},
                    {kTimer, 2, 119}, {848, 2, 0}, {908, 2, 0}});
  call(kChase, w);
  EXPECT_EQ(peek8(w + 172), 1u);
  EXPECT_EQ(peek8(w + kSubState), 1u);
  EXPECT_EQ(peek16(w + 848), 0u);
  EXPECT_EQ(args_of("func_8002FEA4", 4),
            (std::vector<std::vector<uint32_t>>{{w, 128, 0, 0}}));
}

// The knock-back, the rush and the pop end with their effect at the
// attack point, or without one from a full pool; the act routine's burst
// and release follow in any case.
TEST_F(BurrowerStatesTest, TheEndsMakeTheirEffectUnlessThePoolIsFull) {
  poke32(kSubs + 4 * 4, kKnockback);
  poke32(kSubs + 4 * 8, kPop);
  put_words(w + 384, {0x00020001, 0x00000003});
  for (bool pool_free : {true, false}) {
    for (uint32_t sub : {4u, 8u}) {
      SCOPED_TRACE(sub + 10 * pool_free);
      forget_calls();
      poke32(kPool960.pending, 0);
      poke8(w, 3);
      poke8(w + kBehaviour, sub);
      poke16(w + kSubState, 0);
      poke16(w + kFlags, 0);
      const uint32_t fx = take(kPool72, 30, 0x9E);
      effects.clear();
      if (pool_free) effects = {fx};
      collisions = {0x0100};  // the knock-back meets a wall at once
      // The behaviour's routine by address (it asks for the effect's
      // work), then the burst at the attack point and the release.
      expect_calls({{sub == 4 ? kKnockback : kPop, {w}},
                    {"func_80047148", {w, w + 384}},
                    {"func_80031824", {w}}});
      effects_not_stated("the knock-back's first frame is TheKnockBackArcsUntilItMeetsTheMap's;"
                         " this case checks the effect's work, the burst and the release");
      call(kAct, w);
      EXPECT_EQ(calls_of("func_80031618").size(), 1u);
      EXPECT_EQ(peek16(fx + 2), pool_free ? 0x0280u : 0u);
      if (pool_free) { EXPECT_EQ(words(fx + 56, 2), (std::vector<uint32_t>{0x00020001, 0x00000003})); }
      EXPECT_EQ(args_of("func_80047148", 2), (std::vector<std::vector<uint32_t>>{{w, w + 384}}));
      EXPECT_TRUE(released(kPool960, 3));
    }
  }
}

// The knock-back's arc frame by frame: it starts 24 up at the forward
// speed +68 and bends down by 4 a frame, reading +68 and its count again
// every frame, until it meets the map; then its effect and the end.
TEST_F(BurrowerStatesTest, TheKnockBackArcsUntilItMeetsTheMap) {
  poke16(w + 86, 0x1234);
  poke16(w + kFlags, 0x04C6);
  poke16(w + 848, 0x5555);
  put_words(w + 384, {0x00020001, 0x00000003});  // the attack point (1, 2, 3)
  const uint32_t fx = take(kPool72, 30, 0x9E);
  fill_pattern(fx, 72);
  poke8(fx + 1, 0x9E);
  effects = {fx};
  collisions = {0, 0, 0, 0x1000};
  // The first frame: animation 3, the speed 256, no damage handling nor
  // rush nor alarm, blinking, the heading in 12 bits; the arc's first
  // move from e = 12.
  expect_calls({{"func_8002FEA4", {w, 256, uint32_t(-384), 0}}, {"func_8004B414", {w}}});
  expect_effect(w, {{kSubState, 1, 1}, {68, 2, 256}, {70, 2, uint32_t(uint16_t(-384))},
                    {86, 2, 0x234}, {172, 1, 3}, {kFlags, 2, 0x0604}, {kTimer, 2, 11},
                    {848, 2, 0}});
  call(kKnockback, w);
  EXPECT_EQ(peek8(w + 172), 3u);
  EXPECT_EQ(peek8(w + kSubState), 1u);
  EXPECT_EQ(peek16(w + 86), 0x234u);
  EXPECT_EQ(peek16(w + 848), 0u);
  EXPECT_EQ(peek16(w + kFlags), 0x0604u);
  poke16(w + 68, 200);  // the speed is read every frame
  for (int i = 0; i < 3; ++i) {
    const int e = 11 - i;
    std::vector<port_test::expected_call> calls{
        {"func_8002FEA4", {w, 200, uint32_t(384 - 64 * e), 0}}, {"func_8004B414", {w}}};
    std::vector<field_value> fields{{70, 2, uint32_t(uint16_t(384 - 64 * e))},
                                    {kTimer, 2, uint32_t(e - 1)}};
    if (i == 2) {
      // The map met: the effect (subtype 2) at the attack point, finished.
      calls.push_back({"func_80031618"});
      fields.push_back({kFlags, 2, 0x060D});
      // The effect the map's contact hands its work: class 0x80 subtype 2,
      // flags 5, at the attack point.
      expect_effect(fx, {{0, 1, 5}, {2, 2, 0x0280}, {56, 4, 0x00020001}, {60, 4, 0x00000003}});
    }
    expect_calls(calls);
    expect_effect(w, fields);
    call(kKnockback, w);
  }
  EXPECT_EQ(args_of("func_8002FEA4", 4),
            (std::vector<std::vector<uint32_t>>{{w, 256, uint32_t(-384), 0},
                                                {w, 200, uint32_t(-320), 0},
                                                {w, 200, uint32_t(-256), 0},
                                                {w, 200, uint32_t(-192), 0}}));
  EXPECT_EQ(peek_s16(w + 70), -192);
  EXPECT_EQ(peek_s16(w + kTimer), 8);
  EXPECT_EQ(peek16(w + kFlags), 0x060Du);
  EXPECT_EQ(peek16(fx + 2), 0x0280u);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
}

// The rush that touches the player on its first frame goes to the end
// motion at once: ten frames, then the effect and the end.
TEST_F(BurrowerStatesTest, ARushTouchingThePlayerEndsItsRunAtOnce) {
  poke8(w + 863, 0x02);
  // The first frame runs toward the player (the HUD mode, the turn by 0,
  // the move at 128, the ground step) and, touched, starts the end motion
  // at once: animation 4, nine frames to come, its first move.
  expect_calls({{"func_8005D4C0"},
                {"func_80031BEC", {w + 20, 0x800B51C4, 0, 32}},
                {"func_8002FEA4", {w, 128, 0, 0}},
                {"func_8004B414", {w}},
                {"func_80048E6C", {w}},
                {"func_8002FEA4", {w, 0, 512, 0}},
                {"func_8004B414", {w}}});
  expect_effect(w, {{kSubState, 1, 2}, {22, 2, 100}, {32, 4, 100u << 16}, {172, 1, 4},
                    {kFlags, 2, 0x0200}, {kTimer, 2, 9}, {848, 2, 0}, {908, 2, 0}});
  call(kRush, w);
  EXPECT_EQ(peek8(w + kSubState), 2u);
  EXPECT_EQ(peek8(w + 172), 4u);
  EXPECT_EQ(peek16(w + kFlags) & 0x200, 0x200u) << "blinking";
  poke8(w + 863, 0);
  effects = {take(kPool72, 30, 0x9E)};
  effects_not_stated("the end motion's frames count the timer down; this case counts them to"
                     " the end");
  // Nine frames of the end motion, then its effect's work asked for.
  EXPECT_EQ(run_until_done(kRush, 200,
                           [&](int f) {
                             return f < 9 ? std::vector<port_test::expected_call>{
                                                {"func_8002FEA4", {w, 0, 512, 0}},
                                                {"func_8004B414", {w}}}
                                          : std::vector<port_test::expected_call>{
                                                {"func_80031618"}};
                           }),
            10);
  const auto moves = args_of("func_8002FEA4", 3);
  ASSERT_EQ(moves.size(), 1u + 1u + 9u);
  EXPECT_EQ(moves[1], (std::vector<uint32_t>{w, 0, 512}));
  EXPECT_EQ(peek16(w + kFlags) & 0x9, 0x9u);
}

// The walk: 64 frames at 72 turning by +102; a wall turns it about and
// keeps its timer. The leap: up and down until the floor, five frames of
// landing.
TEST_F(BurrowerStatesTest, TheWalkAndTheLeap) {
  effects_not_stated("the walk's 64 and the leap's 9 frames repeat one move and ground step each;"
                     " this case follows the moves, the turn and the landing");
  poke16(w + 102, 16);
  collisions = {0, 0, 0x0100};
  // Every walk frame the move at 72 and the ground step.
  EXPECT_EQ(run_until_done(kWalk, 200,
                           [&](int) {
                             return std::vector<port_test::expected_call>{
                                 {"func_8002FEA4", {w, 72, 0, 0}}, {"func_8004B414", {w}},
                                 {"func_80048E6C", {w}}};
                           }),
            64);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 64u);
  EXPECT_EQ(peek16(w + 86), (64u * 16 + 0x800) & 0xFFF) << "turned about once";

  forget_calls();
  poke16(w + kSubState, 0);
  poke16(w + kFlags, 0x0008);
  collisions = {0, 0, 0, 0x1000};
  // The arc from t = 12 at 256 until the floor, then five landing frames.
  EXPECT_EQ(run_until_done(kLeap, 200,
                           [&](int f) {
                             return f < 4 ? std::vector<port_test::expected_call>{
                                                {"func_8002FEA4", {w, 256, uint32_t(512 - 64 * (12 - f)), 0}},
                                                {"func_8004B414", {w}}}
                                          : std::vector<port_test::expected_call>{};
                           }),
            4 + 5);
  std::vector<int32_t> rises;
  for (const auto& c : args_of("func_8002FEA4", 3)) rises.push_back(int32_t(c[2]));
  EXPECT_EQ(rises, (std::vector<int32_t>{-256, -192, -128, -64}));
  EXPECT_EQ(peek8(w + 172), 7u);
  EXPECT_EQ(peek16(w + kFlags), 0x0009u);
}

}  // namespace st09_burrower_states_test

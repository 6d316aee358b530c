// Stage 09's leaper behaviours: the walk's speed bursts, ledges and walls;
// the chase's leap test and its endless chase of a far detected player;
// the walk's and the chase's first frames; the watch's sways by the random
// word, cut short by a detection; the edges of the watch and the leap; the
// leap's jump, arc, landing slide and the body contact.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_leaper_test {

using namespace ruin_test;

constexpr uint32_t kWalk = 0x80108D0C;
constexpr uint32_t kChase = 0x80108F90;
constexpr uint32_t kWatch = 0x80109260;
constexpr uint32_t kLeap = 0x8010981C;

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kClass = 5;

constexpr uint32_t kBehaviour = 9, kSubState = 10, kFlags = 840, kTimer = 844, kCount = 846,
                   kPower = 848;

class St09LeaperTest : public RuinTest {
 protected:
  St09LeaperTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    w = take(kPool960, 3, 0x23);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    put_words(kClassRecord, {0, 0, 0x00270000});  // attack strength 0x27
    poke16(w + 46, 100);
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (collisions.empty()) return 0u;
      const uint32_t v = collisions.front();
      collisions.pop_front();
      return v;
    });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    for (const char* quiet : {"func_8002FEA4", "func_80031BEC", "func_80036470"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // The frames until the behaviour finishes or hands over; `calls` gives
  // each frame's calls where the case states them.
  int run_until_done(uint32_t entry, int limit = 200,
                     std::function<std::vector<port_test::expected_call>(int)> calls = {}) {
    int frames = 0;
    while (frames < limit && (peek16(w + kFlags) & 1) == 0 && peek8(w + kBehaviour) == sub) {
      if (calls) expect_calls(calls(frames));
      call(entry, w);
      ++frames;
    }
    return frames;
  }
  std::vector<int32_t> speeds() const {
    std::vector<int32_t> out;
    for (const auto& c : calls_of("func_8002FEA4")) out.push_back(int32_t(c.args[1]));
    return out;
  }

  // The move step with speed v: the move, the map collision, the ground.
  std::vector<port_test::expected_call> move_step(uint32_t v) const {
    return {{"func_8002FEA4", {w, v, 0, 0}}, {"func_8004B414", {w}}, {"func_80048E6C", {w}}};
  }
  // The turn toward the player by at most 48 from the heading h.
  port_test::expected_call turn(uint32_t h) const {
    return {"func_80031BEC", {w + 20, 0x800B51C4, h, 48}};
  }
  // The previous frame's copy put back: x 400, y 100 (+46), the rest 0.
  static std::vector<field_value> restored() {
    return {{20, 2, 400}, {22, 2, 100}, {24, 4, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}, {40, 4, 0}};
  }
  // The ground g under the work, as y and 16.16 y.
  static std::vector<field_value> on_ground(uint32_t g) { return {{22, 2, g}, {32, 4, g << 16}}; }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static std::vector<port_test::expected_call> then(std::vector<port_test::expected_call> a,
                                                    const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  uint32_t w = 0, ahead = 0, sub = 0;
  int32_t ground = 100;
  std::deque<uint32_t> collisions;
};

// The walk: 51 frames, speed 48 growing by 4 and back to 48 on the 26th
// frame and every 26 after; a wall turns it about and keeps the timer.
TEST_F(St09LeaperTest, TheWalkBurstsAndTurnsAboutAtAWall) {
  effects_not_stated("the walk's frames are TheWalkStartsTurningByItsTurnStep's and"
                     " LedgesOfTheWalkAndTheChase's; this case follows the speeds over 51 frames");
  sub = 1;
  poke8(w + kBehaviour, 1);
  poke16(w + kFlags, 0x0020);
  collisions = {0, 0, 0, 0x0200};
  poke16(w + 86, 0);
  // Every frame one move step (its speed is the case's to follow below).
  EXPECT_EQ(run_until_done(kWalk, 200,
                           [&](int) {
                             return std::vector<port_test::expected_call>{
                                 {"func_8002FEA4", {w, port_test::any_word, 0, 0}},
                                 {"func_8004B414", {w}},
                                 {"func_80048E6C", {w}}};
                           }),
            51);
  const std::vector<int32_t> s = speeds();
  ASSERT_EQ(s.size(), 51u);
  EXPECT_EQ(s[0], 48);
  EXPECT_EQ(s[24], 48 + 4 * 24);
  EXPECT_EQ(s[25], 48) << "back to 48 on the 26th frame";
  EXPECT_EQ(s[50], 48 + 4 * 25) << "the next drop on the 52nd frame";
  EXPECT_EQ(peek16(w + 86), 0x800u) << "turned about once";
  EXPECT_EQ(peek16(w + kFlags), 0x0001u) << "detection off";
}

// Ground dropping 32 is walked down; 33 sends it into the knock-back arc
// from where it stood (the chase also withdraws its animation request);
// a step up of 33 turns it about.
TEST_F(St09LeaperTest, LedgesOfTheWalkAndTheChase) {
  const struct {
    uint32_t entry, sub;
    int32_t ground;
    uint32_t sub_after;
    bool turned, withdrawn;
  } cases[] = {{kWalk, 1, 132, 1, false, false}, {kWalk, 1, 133, 4, false, false},
               {kWalk, 1, 67, 1, true, false},   {kChase, 2, 133, 4, false, true},
               {kChase, 2, 132, 2, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground + 1000 * c.sub);
    poke8(w + kBehaviour, c.sub);
    poke16(w + kSubState, 1);
    poke16(w + kTimer, 20);
    poke16(w + kCount, 20);
    poke16(w + 20, 500);
    poke16(w + 44, 400);
    poke16(w + 86, 100);
    poke8(w + 172, 9);
    poke8(w + 173, 4);
    poke16(w + kFlags, 0x0010);
    poke32(w + 128, 0x7FFFFFFF);
    ground = c.ground;
    // The walk counts +846 and moves at +68 (0 here); the chase counts
    // +844, turns (by 0) and moves at the frame's speed byte (0); a far
    // player takes no leap test. A drop of 33 puts it back and ends the
    // frame in the knock-back; a step up of 33 puts it back turned about.
    const bool walk = c.entry == kWalk;
    std::vector<port_test::expected_call> calls = move_step(0);
    if (!walk) calls.insert(calls.begin(), turn(100));
    std::vector<field_value> fields{{walk ? kCount : kTimer, 2, 19}};
    if (c.sub_after == 4)
      fields = with(with(fields, restored()), {{kBehaviour, 1, 4}, {kSubState, 2, 0},
                                               {172, 1, c.withdrawn ? 4u : 9u}});
    else if (c.turned)
      fields = with(with(fields, restored()), {{86, 2, 100 ^ 0x800}, {kTimer, 2, 19}});
    else
      fields = with(with(fields, on_ground(uint32_t(c.ground))), {{kTimer, 2, 19}});
    expect_calls(calls);
    expect_effect(w, fields);
    call(c.entry, w);
    EXPECT_EQ(peek8(w + kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(w + 20), c.sub_after == 4 || c.turned ? 400u : 500u);
    EXPECT_EQ(peek16(w + 86), c.turned ? 100u ^ 0x800 : 100u);
    EXPECT_EQ(peek8(w + 172), c.withdrawn ? 4u : 9u);
  }
}

// The chase leaps when close (below 125000), straight ahead and watched;
// a far detected player keeps it chasing; a lost player ends it.
TEST_F(St09LeaperTest, TheChaseLeapsWhenCloseAndEndsWhenThePlayerIsLost) {
  const struct {
    uint32_t dist;
    bool ahead, detected;
    uint32_t sub_after, flags_after;
  } cases[] = {{124999, true, true, 5, 0x0030}, {125000, true, true, 2, 0x0030},
               {124999, false, true, 2, 0x0030}, {0x7FFFFFFF, true, false, 2, 0x0001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    poke8(w + kBehaviour, 2);
    poke16(w + kSubState, 1);
    poke16(w + kTimer, 20);
    poke32(w + 128, c.dist);
    poke16(w + kFlags, c.detected ? 0x0030 : 0x0020);
    ahead = c.ahead;
    effects_not_stated("the chase's frames are TheChaseStartsTurningTowardThePlayer's,"
                       " TheChasesCountRestartsAtTwelveWithTheSpeedReset's and"
                       " LedgesOfTheWalkAndTheChase's; this case follows where it ends");
    // Each frame: the turn (by 0), the move at the speed byte (0), and
    // close to the player the leap test (within 64, the player facing it).
    for (int frame = 0; frame < 3 && peek8(w + kBehaviour) == 2 && (peek16(w + kFlags) & 1) == 0;
         ++frame) {
      std::vector<port_test::expected_call> calls = then({turn(0)}, move_step(0));
      if (c.dist < 125000)
        calls.push_back({"func_80031DCC", {w + 28, 0, 64, 0x800B51CC, port_test::any_word, 1024}});
      expect_calls(calls);
      call(kChase, w);
    }
    EXPECT_EQ(peek8(w + kBehaviour), c.sub_after);
    EXPECT_EQ(peek16(w + kFlags), c.flags_after);
  }
}

// The chase's count: each frame one less; below 0 it starts again at 12
// with the speed back at 256, to which the frame then adds its step +76.
TEST_F(St09LeaperTest, TheChasesCountRestartsAtTwelveWithTheSpeedReset) {
  const struct {
    int16_t timer, speed;
    int16_t timer_after, speed_after;
  } cases[] = {{0, 400, 12, 256 + 16}, {5, 400, 4, 400 + 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    poke8(w + kBehaviour, 2);
    poke16(w + kSubState, 1);
    poke16(w + kTimer, uint16_t(c.timer));
    poke16(w + 68, uint16_t(c.speed));
    poke16(w + 76, 16);
    poke32(w + 128, 0x7FFFFFFF);
    poke16(w + kFlags, 0x0030);
    // The turn (by 0), the move at the speed byte (0) on the ground 100,
    // the speed step added; a far detected player: nothing more.
    expect_calls(then({turn(0)}, move_step(0)));
    expect_effect(w, with(on_ground(100), {{68, 2, uint32_t(c.speed_after)},
                                          {kTimer, 2, uint32_t(c.timer_after)}}));
    call(kChase, w);
    EXPECT_EQ(peek_s16(w + kTimer), c.timer_after);
    EXPECT_EQ(peek_s16(w + 68), c.speed_after);
    EXPECT_EQ(peek8(w + kBehaviour), 2u);
    EXPECT_EQ(peek16(w + kFlags), 0x0030u);
  }
}

// The watch: 9 frames backing at 80, 3 still, the look with detection on,
// then sways; a detection during a sway wait leaves only the current sway,
// and the step in at 51 for 14 frames ends it.
TEST_F(St09LeaperTest, TheWatchSwaysUntilItSeesThePlayerThenStepsIn) {
  effects_not_stated("the watch's steps are TheWatchsSwaysFollowTheRandomWord's and"
                     " TheWatchAndTheLeapStayOffEdges's; this case follows them over 47 frames");
  sub = 3;
  poke8(w + kBehaviour, 3);
  poke16(w + 842, 0x0007);  // sways 3 + 7 when the player is not in front
  ahead = 0;
  // 9 frames backing, 3 still, 6 looking; then 15 frames until the first
  // sway, which is the last once the player has been seen.
  int frames = 0;
  for (; frames < 60; ++frames) {
    if (frames == 25) poke16(w + kFlags, peek16(w + kFlags) | 0x10);  // seen
    // The detection record reset on the first frame; backing at -80 while
    // the count is 3 or more; the front-half test as the sways begin; the
    // step in at 51.
    std::vector<port_test::expected_call> calls;
    if (frames == 0) calls.push_back({"func_80036470", {w + 876}});
    if (frames <= 8) calls = then(calls, move_step(uint32_t(-80)));
    if (frames == 18)
      calls.push_back({"func_80031DCC", {w + 28, 0, 1024, 0x800B51CC, port_test::any_word, 2048}});
    if (frames == 33) calls = move_step(51);
    expect_calls(calls);
    call(kWatch, w);
    if (peek8(w + kSubState) == 4) break;
  }
  const std::vector<int32_t> s = speeds();
  ASSERT_GE(s.size(), 10u);
  EXPECT_EQ(std::vector<int32_t>(s.begin(), s.begin() + 9), std::vector<int32_t>(9, -80));
  EXPECT_EQ(peek8(w + kSubState), 4u);
  EXPECT_EQ(frames, 33) << "cut short by the detection";
  EXPECT_EQ(peek16(w + kFlags) & 0x20, 0x20u);
  forget_calls();
  frames = run_until_done(kWatch, 200, [&](int) { return move_step(51); });
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(speeds(), std::vector<int32_t>(13, 51)) << "with the step's first: 14 in all";
}

// The leap: 9 frames back, 11 crouching, the jump (sound 186) with the
// class's strength, landing on its first airborne frame still slides ten
// frames; touching the player in the air knocks it back turned about.
TEST_F(St09LeaperTest, TheLeapJumpsLandsAndSlides) {
  effects_not_stated("the leap's steps are TheLeapsStrengthContactAndArc's and"
                     " TheWatchAndTheLeapStayOffEdges's; this case follows them over 32 frames");
  sub = 5;
  poke8(w + kBehaviour, 5);
  poke16(w + 86, 300);
  collisions = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1000};  // 9 backing frames, the jump, landing
  // Nine frames backing, eleven crouching, the jump with its sound, one
  // frame in the air, ten frames of the landing slide.
  const auto leap_calls = [&](int f) {
    if (f <= 8) return move_step(uint32_t(-80));
    if (f <= 19) return std::vector<port_test::expected_call>{};
    if (f == 20)
      return std::vector<port_test::expected_call>{{"func_8002FEA4", {w, 1600, uint32_t(-1440), 0}},
                                                   {"func_8004B414", {w}},
                                                   {"Sound_call2", {186, w + 20}}};
    if (f == 21)
      return std::vector<port_test::expected_call>{{"func_8002FEA4", {w, 880, 0, 0}},
                                                   {"func_8004B414", {w}}};
    return move_step(160);
  };
  EXPECT_EQ(run_until_done(kLeap, 200, leap_calls), 9 + 11 + 1 + 1 + 10);
  EXPECT_EQ(peek16(w + kFlags) & 1, 1u);
  const std::vector<int32_t> s = speeds();
  ASSERT_EQ(s.size(), 9u + 1 + 1 + 10);
  EXPECT_EQ(s[9], 1600);
  EXPECT_EQ(s[10], 880);
  EXPECT_EQ(s[11], 160);
  std::vector<uint32_t> ids;
  for (const auto& c : sounds()) ids.push_back(c[0]);
  EXPECT_EQ(ids, std::vector<uint32_t>{186});
  EXPECT_EQ(peek16(w + kPower), 0u) << "cleared on landing";

  poke16(w + kSubState, 3);
  poke16(w + kTimer, uint32_t(-3));
  poke16(w + kPower, 0x27);
  poke16(w + kFlags, 0);
  poke8(w + 863, 0x02);
  expect_calls({{"func_8002FEA4", {w, 880, 0, 0}}, {"func_8004B414", {w}}});
  // In the air: t = -2 lifts y 16 above the ground 100 of the slide, the
  // move at 880 and the collision; the body contact knocks it back turned
  // about, without strength.
  expect_effect(w, {{kBehaviour, 1, 4}, {kSubState, 2, 0}, {22, 2, 84}, {32, 4, 84u << 16},
                    {86, 2, 300 ^ 0x800}, {kTimer, 2, 0xFFFE}, {kPower, 2, 0}});
  call(kLeap, w);
  EXPECT_EQ(peek8(w + kBehaviour), 4u);
  EXPECT_EQ(peek16(w + kSubState), 0u);
  EXPECT_EQ(peek16(w + 86), 300u ^ 0x800);
  EXPECT_EQ(peek16(w + kPower), 0u);
}

// The walk's first frame: animation 1, the speed 48 growing by 4, its
// timers, detection off, the heading turned by +102 (here -16) before the
// move.
TEST_F(St09LeaperTest, TheWalkStartsTurningByItsTurnStep) {
  poke8(w + kBehaviour, 1);
  poke16(w + kSubState, 0);
  poke16(w + 86, 8);
  poke16(w + 102, uint16_t(-16));
  poke16(w + kFlags, 0x0030);
  poke16(w + kPower, 0x27);
  expect_calls(move_step(48));
  expect_effect(w, with(on_ground(100), {{kSubState, 1, 1}, {68, 2, 52}, {76, 2, 4}, {86, 2, 0xFF8},
                                        {172, 1, 1}, {kFlags, 2, 0x10}, {kTimer, 2, 49},
                                        {kCount, 2, 24}, {kPower, 2, 0}}));
  call(kWalk, w);
  EXPECT_EQ(peek8(w + 172), 1u);
  EXPECT_EQ(peek8(w + kSubState), 1u);
  EXPECT_EQ(peek16(w + 86), 0xFF8u);
  EXPECT_EQ(speeds(), std::vector<int32_t>{48});
  EXPECT_EQ(peek16(w + 68), 52u);
  EXPECT_EQ(peek16(w + 76), 4u);
  EXPECT_EQ(peek16(w + kPower), 0u);
  EXPECT_EQ(peek16(w + kTimer), 49u);
  EXPECT_EQ(peek16(w + kCount), 24u);
  EXPECT_EQ(peek16(w + kFlags), 0x0010u) << "detection test off";
}

// The chase's first frame: animation 2, +68 256 growing by 16, timer 11,
// no attack; it turns by what the turn toward the player (at most 48) gives
// and moves at the animation frame's speed.
TEST_F(St09LeaperTest, TheChaseStartsTurningTowardThePlayer) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return uint32_t(-40); });
  poke8(w + kBehaviour, 2);
  poke16(w + kSubState, 0);
  poke16(w + 86, 20);
  poke8(w + 166, 77);
  poke16(w + kPower, 0x27);
  poke16(w + kFlags, 0x0030);
  poke32(w + 128, 0x7FFFFFFF);
  expect_calls(then({turn(20)}, move_step(77)));
  expect_effect(w, with(on_ground(100), {{kSubState, 1, 1}, {68, 2, 272}, {76, 2, 16},
                                         {86, 2, 0xFEC}, {172, 1, 2}, {kTimer, 2, 11},
                                         {kPower, 2, 0}}));
  call(kChase, w);
  EXPECT_EQ(peek8(w + 172), 2u);
  EXPECT_EQ(peek8(w + kSubState), 1u);
  EXPECT_EQ(peek16(w + 68), 272u);
  EXPECT_EQ(peek16(w + 76), 16u);
  EXPECT_EQ(peek16(w + kPower), 0u);
  EXPECT_EQ(peek16(w + kTimer), 11u);
  const auto turns = calls_of("func_80031BEC");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(turns[0].args.w, turns[0].args.w + 4),
            (std::vector<uint32_t>{w + 20, 0x800B51C4, 20, 48}));
  EXPECT_EQ(peek16(w + 86), 0xFECu) << "20 - 40, in 12 bits";
  EXPECT_EQ(speeds(), std::vector<int32_t>{77});
}

// The watch's steps 2 and 3 by the random word 0x00F5: the sway's wait
// (r & 7) | 8 and its count, 1 + (r & 3) with the player in front, else
// 3 + (r & 7); each later sway toggles the pose and waits 7 + (r & 7); a
// detection while waiting leaves only the current sway; the last steps in.
TEST_F(St09LeaperTest, TheWatchsSwaysFollowTheRandomWord) {
  const struct {
    const char* what;
    uint32_t step;
    int32_t timer, count;
    uint32_t ahead, flags, anim;
    uint32_t step_after;
    int32_t timer_after, count_after;
    uint32_t anim_after;
    size_t moves;
  } cases[] = {
      {"the sways begin, in front", 2, 0, 99, 1, 0x20, 12, 3, 12, 2, 14, 0},
      {"the sways begin, behind", 2, 0, 99, 0, 0x20, 13, 3, 12, 8, 15, 0},
      {"the wait goes on", 3, 4, 5, 0, 0x20, 14, 3, 3, 5, 14, 0},
      {"seen while waiting", 3, 4, 5, 0, 0x30, 14, 3, 3, 0, 14, 0},
      {"another sway", 3, 0, 1, 0, 0x20, 14, 3, 12, 0, 15, 0},
      {"the last sway ends", 3, 0, 0, 0, 0x20, 15, 4, 12, -1, 17, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(w + kBehaviour, 3);
    poke16(w + kSubState, c.step);
    poke16(w + kTimer, uint32_t(c.timer));
    poke16(w + kCount, uint32_t(c.count));
    poke16(w + kFlags, c.flags);
    poke16(w + 842, 0x00F5);
    poke8(w + 172, c.anim);
    ahead = c.ahead;
    // The sways' start asks whether the player lies in the front half; the
    // step in moves at 51 on the ground 100.
    std::vector<port_test::expected_call> calls;
    if (c.step == 2)
      calls.push_back({"func_80031DCC", {w + 28, 0, 1024, 0x800B51CC, port_test::any_word, 2048}});
    if (c.moves) calls = then(calls, move_step(51));
    std::vector<field_value> fields{{kSubState, 1, c.step_after},
                                    {172, 1, c.anim_after},
                                    {kTimer, 2, uint32_t(uint16_t(c.timer_after))},
                                    {kCount, 2, uint32_t(uint16_t(c.count_after))}};
    if (c.moves) fields = with(fields, on_ground(100));
    expect_calls(calls);
    expect_effect(w, fields);
    call(kWatch, w);
    EXPECT_EQ(peek8(w + kSubState), c.step_after);
    EXPECT_EQ(peek_s16(w + kTimer), c.timer_after);
    EXPECT_EQ(peek_s16(w + kCount), c.count_after);
    EXPECT_EQ(peek8(w + 172), c.anim_after);
    EXPECT_EQ(speeds().size(), c.moves);
  }
}

// The edge rule of the watch's and the leap's moves: a step of more than
// 32 either way puts it back where it stood, without turning.
TEST_F(St09LeaperTest, TheWatchAndTheLeapStayOffEdges) {
  const struct {
    uint32_t entry, sub, step;
    int32_t ground;
    bool restored;
  } cases[] = {{kWatch, 3, 1, 132, false}, {kWatch, 3, 1, 133, true}, {kWatch, 3, 1, 68, false},
               {kWatch, 3, 1, 67, true},   {kLeap, 5, 1, 133, true},  {kLeap, 5, 4, 67, true},
               {kLeap, 5, 4, 100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << "/" << c.step << " ground " << c.ground);
    poke8(w + kBehaviour, c.sub);
    poke16(w + kSubState, c.step);
    poke16(w + kTimer, 10);
    poke16(w + 20, 500);
    poke16(w + 44, 400);
    poke16(w + 86, 100);
    ground = c.ground;
    // Backing at -80 (the watch's back-off, the leap's crouch) or the
    // slide at 160, each counting its timer.
    expect_calls(move_step(c.step == 4 ? 160u : uint32_t(-80)));
    expect_effect(w, with(c.restored ? restored() : on_ground(uint32_t(c.ground)), {{kTimer, 2, 9}}));
    call(c.entry, w);
    EXPECT_EQ(peek16(w + 20), c.restored ? 400u : 500u);
    EXPECT_EQ(peek16(w + 86), 100u);
    EXPECT_EQ(peek8(w + kBehaviour), c.sub);
  }
}

// The leap: its start switches the detection test off; a body contact
// clears the attack strength on every frame, not only in the air; each
// airborne frame counts the timer up and moves y by 4 t squared (up while t
// is negative).
TEST_F(St09LeaperTest, TheLeapsStrengthContactAndArc) {
  poke8(w + kBehaviour, 5);
  poke16(w + kSubState, 0);
  poke16(w + kFlags, 0x0030);
  // Animation 7, the class's strength, the detection test off, 8 frames,
  // then the first backing move.
  expect_calls(move_step(uint32_t(-80)));
  expect_effect(w, with(on_ground(100), {{kSubState, 1, 1}, {172, 1, 7}, {kFlags, 2, 0x10},
                                        {kTimer, 2, 8}, {kPower, 2, 0x27}}));
  call(kLeap, w);
  EXPECT_EQ(peek16(w + kFlags), 0x0010u);
  EXPECT_EQ(peek16(w + kPower), 0x27u);

  for (const uint32_t contact : {0u, 2u}) {
    SCOPED_TRACE(contact);
    poke16(w + kSubState, 2);
    poke16(w + kTimer, 5);
    poke16(w + kPower, 0x27);
    poke8(w + 863, contact);
    expect_calls({});
    expect_effect(w, {{kTimer, 2, 4}, {kPower, 2, contact ? 0u : 0x27u}});
    call(kLeap, w);
    EXPECT_EQ(peek16(w + kPower), contact ? 0u : 0x27u);
    EXPECT_EQ(peek16(w + kTimer), 4u);
  }

  poke8(w + 863, 0);
  poke16(w + kSubState, 3);
  poke16(w + kTimer, uint16_t(-3));
  poke16(w + 22, 100);
  std::vector<int32_t> ys;
  const int32_t y_after[] = {84, 80, 80, 84, 100};
  for (int frame = 0; frame < 5; ++frame) {
    // t counted up from -2, y moved by 4 t squared, the move at 880 and
    // the collision (nothing met).
    expect_calls({{"func_8002FEA4", {w, 880, 0, 0}}, {"func_8004B414", {w}}});
    expect_effect(w, {{22, 2, uint32_t(y_after[frame])}, {32, 4, uint32_t(y_after[frame]) << 16},
                      {kTimer, 2, uint32_t(uint16_t(frame - 2))}});
    call(kLeap, w);
    ys.push_back(peek_s16(w + 22));
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{84, 80, 80, 84, 100}));
  EXPECT_EQ(peek_s16(w + kTimer), 2);
  EXPECT_EQ(peek32(w + 32), 100u << 16);
}

// A sub-state value other than those it handles leaves a behaviour inert.
TEST_F(St09LeaperTest, OtherStepsDoNothing) {
  for (uint32_t entry : {kWalk, kChase}) {
    poke16(w + kSubState, 7);
    call(entry, w);
  }
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
}

}  // namespace st09_leaper_test

// Stage 13's talking characters, the rows of their walking behaviours at
// this stage's own addresses: the standing figure's wait and gestures, the
// three copies of the wait, the shuttle walk's set-up, turns, gestures and
// leg ends, the loop walk's set-up and turn about, and the area wander's
// set-up, turn and turn-about. Each row runs on a 960-byte
// work filled with a pattern, at a home off the origin, and the whole work
// is compared with what the row writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_npc_test {

using st13_fixture::write;

constexpr uint32_t kWork = 0x8009F108 + 9 * 960;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t kWalkSpeeds = 0x8011818C;  // a byte per class
constexpr uint32_t kClass = 0x21;  // idle 0, walk 1, gesture 8

constexpr uint32_t kShuttleSetup = 0x801094CC, kShuttleTurnBack = 0x80109794;
constexpr uint32_t kShuttleTurnLook = 0x80109810, kGestureStart = 0x8010988C;
constexpr uint32_t kGestureEnd = 0x801098F0, kAnim9End = 0x80109B38;
constexpr uint32_t kLoopSetup = 0x80109BB8;
constexpr uint32_t kWanderSetup = 0x8010A1F4, kWanderTurn = 0x8010A6E8;
constexpr uint32_t kWanderBlocked = 0x8010A74C;

class St13NpcTest : public st13_fixture::St13WorkTest {
 protected:
  St13NpcTest() {
    answer_import("func_80031D5C", [this](const port_test::import_call& c) {
      turns.push_back({c.args[0] & 0xFFFF, c.args[1] & 0xFFFF, c.args[2] & 0xFFFF});
      return turn;
    });
    for (uint32_t i = 0; i < 0x60; ++i) poke8(kWalkSpeeds + i, 0x40 + i);
  }

  // A figure of class `cls` full of the pattern, heading 0x2C0, home
  // heading 0x150 at (0x0410, -0x0030, 0x0D20), animation running.
  void fresh(uint32_t cls = kClass, bool ended = false) {
    fill_pattern(kWork, kWorkBytes);
    poke8(kWork + 2, cls);
    poke16(kWork + 86, 0x2C0);
    poke16(kWork + 850, 0x150);
    put_halves(kWork + 852, {0x0410, -0x0030, 0x0D20, 0});
    poke8(kWork + 167, ended ? 0x85 : 0x05);
    turns.clear();
    import_calls.clear();
  }

  void run_and_expect(uint32_t address, const std::vector<write>& writes) {
    St13WorkTest::run_and_expect(address, kWork, kWorkBytes, writes);
  }

  struct turn_call {
    uint32_t target, heading, rate;
    bool operator==(const turn_call&) const = default;
  };
  std::vector<turn_call> turns;
  uint32_t turn = 0;
};

// The wait of behaviours 1, 2 and 3: the timer +848 counts down and the
// choice (+10 = 1) follows in the frame whose value before was 1; a timer of
// 0 wraps.
TEST_F(St13NpcTest, EachCopyOfTheWaitEndsWhenTheTimerWas1) {
  const struct {
    uint32_t timer;
    std::vector<write> w;
  } cases[] = {
      {5, {{848, 2, 4}}},
      {1, {{848, 2, 0}, {10, 1, 1}}},
      {0, {{848, 2, 0xFFFF}}},
  };
  for (uint32_t address : {0x8010976Cu, 0x8010A05Cu, 0x8010A618u})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << address << " timer " << c.timer);
      fresh();
      poke8(kWork + 10, 3);
      poke16(kWork + 848, c.timer);
      run_and_expect(address, c.w);
    }
}

// The set-ups: the shuttle's leg and the loop's straight are +14 x 8 frames,
// the wander's rectangle +14 x 16 by +15 x 16; the walking speed is the
// class's byte of this stage's table.
TEST_F(St13NpcTest, TheSetUpsSizeTheirWalksFromTheFiguresBytes) {
  fresh();
  poke8(kWork + 14, 9);
  run_and_expect(kShuttleSetup, {{860, 2, 0}, {870, 2, 72}, {862, 2, 72}, {70, 2, 0},
                                 {72, 2, 0}, {68, 2, 0x40 + kClass}, {10, 1, 1}});
  fresh();
  poke8(kWork + 14, 11);
  run_and_expect(kLoopSetup, {{866, 2, 0}, {860, 2, 0}, {862, 2, 0}, {70, 2, 0}, {72, 2, 0},
                              {870, 2, 88}, {864, 2, 88}, {10, 1, 1}});
  fresh(0x33);
  poke8(kWork + 14, 7);
  poke8(kWork + 15, 13);
  run_and_expect(kWanderSetup, {{70, 2, 0}, {72, 2, 0}, {68, 2, 0x40 + 0x33}, {860, 2, 112},
                                {862, 2, 208}, {10, 1, 1}});
}

// The shuttle's turns toward +100 at rate 64: the turn back at a leg's end
// starts the other leg as long as the part already walked; the turn to look
// waits 20 frames standing.
TEST_F(St13NpcTest, TheShuttleTurnsBackAndTurnsToLook) {
  const struct {
    uint32_t address;
    int32_t d;
    std::vector<write> w;
  } cases[] = {
      {kShuttleTurnBack, -0x40, {{86, 2, 0x280}}},
      {kShuttleTurnBack, 0, {{10, 1, 1}, {860, 2, 0}, {862, 2, 72 - 30}}},
      {kShuttleTurnLook, 0x3C, {{86, 2, 0x2FC}}},
      {kShuttleTurnLook, 0, {{848, 2, 20}, {172, 1, 0}, {10, 1, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.address << " d " << c.d);
    fresh();
    poke16(kWork + 100, 0x6C0);
    poke16(kWork + 860, 1);
    poke16(kWork + 862, 30);
    poke16(kWork + 870, 72);
    turn = uint32_t(c.d);
    expect_calls({{"func_80031D5C", {0x6C0, 0x2C0, 64}}});
    run_and_expect(c.address, c.w);
    EXPECT_EQ(turns, (std::vector<turn_call>{{0x6C0, 0x2C0, 64}}));
  }
}

// The gesture at a leg's end: after the look's wait, the class's gesture
// for 70 frames; then the next leg, its heading the home heading (homeward)
// or its reverse; class 73 plays animation 9 first.
TEST_F(St13NpcTest, TheShuttleGesturesAtTheLegsEnd) {
  fresh();
  poke16(kWork + 848, 2);
  run_and_expect(kGestureStart, {{848, 2, 1}});
  fresh();
  poke16(kWork + 848, 1);
  run_and_expect(kGestureStart, {{848, 2, 70}, {172, 1, 8}, {10, 1, 7}});

  const struct {
    uint32_t cls, leg, timer;
    bool ended;
    std::vector<write> w;
  } ends[] = {
      // Still waiting; an ended gesture goes back to standing.
      {kClass, 0, 9, true, {{172, 1, 0}, {848, 2, 8}}},
      {kClass, 0, 9, false, {{848, 2, 8}}},
      // The wait ends: the walk of the next leg.
      {kClass, 1, 1, false, {{848, 2, 0}, {172, 1, 1}, {10, 1, 8}, {862, 2, 72}, {100, 2, 0x150}}},
      {kClass, 0, 1, false, {{848, 2, 0}, {172, 1, 1}, {10, 1, 8}, {862, 2, 72}, {100, 2, 0x950}}},
      // Class 73 keeps its gesture running and plays animation 9.
      {73, 0, 1, true, {{848, 2, 0}, {172, 1, 9}, {10, 1, 10}, {862, 2, 72}, {100, 2, 0x950}}},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls << " leg " << c.leg << " timer "
                                    << c.timer << " ended " << c.ended);
    fresh(c.cls, c.ended);
    poke8(kWork + 10, 7);
    poke16(kWork + 848, c.timer);
    poke16(kWork + 860, c.leg);
    poke16(kWork + 862, 3);
    poke16(kWork + 870, 72);
    run_and_expect(kGestureEnd, c.w);
  }

  fresh(73, false);
  poke8(kWork + 10, 10);
  run_and_expect(kAnim9End, {});
  fresh(73, true);
  poke8(kWork + 10, 10);
  run_and_expect(kAnim9End, {{10, 1, 8}, {172, 1, 1}});
}

// The wander's turn goes on to the sub-state kept in +870; the turn-about
// at an obstacle aims at the reverse heading and then chooses again.
TEST_F(St13NpcTest, TheWanderTurnsAndTurnsAbout) {
  fresh();
  poke16(kWork + 100, 0x0A0);
  poke16(kWork + 870, 2);
  turn = uint32_t(-0x40);
  expect_calls({{"func_80031D5C", {0x0A0, 0x2C0, 64}}});
  run_and_expect(kWanderTurn, {{86, 2, 0x280}});
  EXPECT_EQ(turns, (std::vector<turn_call>{{0x0A0, 0x2C0, 64}}));
  fresh();
  poke16(kWork + 100, 0x0A0);
  poke16(kWork + 870, 2);
  turn = 0;
  expect_calls({{"func_80031D5C", {0x0A0, 0x2C0, 64}}});
  run_and_expect(kWanderTurn, {{10, 1, 2}});

  fresh();
  poke16(kWork + 86, 0x1A2C0);  // the heading's high bits are dropped
  run_and_expect(kWanderBlocked, {{100, 2, 0xAC0}, {870, 2, 1}, {172, 1, 1}, {10, 1, 5}});
}

// Behaviour 0, standing: the set-up takes its timer from this stage's row
// (+14 & 3) of 16 bytes at 0x80118248 by rand & 15; the gesture follows the
// wait (class 73 holds it 120 frames); the gesture's end and the animation's
// end return to the set-up, class 73 through animation 9.
TEST_F(St13NpcTest, TheStandingFigureWaitsAndGestures) {
  for (uint32_t i = 0; i < 64; ++i) poke8(0x80118248 + i, 0x90 + i);
  answer_import("rand", [](const port_test::import_call&) { return 0x1237u; });
  fresh();
  poke8(kWork + 14, 0x5E);
  expect_calls({{"rand"}});
  run_and_expect(0x80109328, {{172, 1, 0}, {848, 2, 0x90 + 32 + 7}, {10, 1, 1}});
  fresh(17);
  poke8(kWork + 14, 0x5C);
  expect_calls({{"rand"}});
  run_and_expect(0x80109328, {{172, 1, 1}, {848, 2, 0x90 + 7}, {10, 1, 1}});

  const struct {
    uint32_t cls, timer;
    std::vector<write> w;
  } starts[] = {
      {kClass, 3, {{848, 2, 2}}},
      {kClass, 1, {{848, 2, 1}, {172, 1, 8}, {10, 1, 2}}},
      {73, 1, {{848, 2, 120}, {172, 1, 8}, {10, 1, 2}}},
      {17, 1, {{848, 2, 1}, {172, 1, 1}, {10, 1, 2}}},
  };
  for (const auto& c : starts) {
    SCOPED_TRACE(testing::Message() << "start class " << c.cls << " timer " << c.timer);
    fresh(c.cls);
    poke8(kWork + 10, 1);
    poke16(kWork + 848, c.timer);
    run_and_expect(0x80109398, c.w);
  }

  const struct {
    uint32_t cls, timer;
    bool ended;
    std::vector<write> w;
  } ends[] = {
      {kClass, 3, true, {{848, 2, 2}}},
      {kClass, 1, true, {{848, 2, 0}, {10, 1, 0}}},
      {kClass, 0, false, {}},
      {73, 0, true, {{172, 1, 9}, {10, 1, 3}}},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(testing::Message() << "end class " << c.cls << " timer " << c.timer);
    fresh(c.cls, c.ended);
    poke8(kWork + 10, 2);
    poke16(kWork + 848, c.timer);
    run_and_expect(0x8010940C, c.w);
  }

  fresh(73, false);
  poke8(kWork + 10, 3);
  run_and_expect(0x80109474, {});
  fresh(73, true);
  poke8(kWork + 10, 3);
  run_and_expect(0x80109474, {{10, 1, 0}});
}

// The shuttle's turn onto the next leg: at home it is put back exactly on
// its home point and heading, the 16.16 words rebuilt from it.
TEST_F(St13NpcTest, TheShuttleStandsExactlyAtHomeAfterTheHomewardLeg) {
  const struct {
    uint32_t leg;
    int32_t d;
    std::vector<write> w;
  } cases[] = {
      {1, 0x40, {{86, 2, 0x300}}},
      {0, 0, {{10, 1, 1}, {860, 2, 1}}},
      {1, 0, {{10, 1, 1}, {860, 2, 0}, {20, 2, 0x0410}, {22, 2, 0xFFD0}, {24, 2, 0x0D20},
              {26, 2, 0}, {86, 2, 0x150}, {28, 4, 0x04100000}, {32, 4, 0xFFD00000},
              {36, 4, 0x0D200000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "leg " << c.leg << " d " << c.d);
    fresh();
    poke8(kWork + 10, 8);
    poke16(kWork + 100, 0x150);
    poke16(kWork + 860, c.leg);
    turn = uint32_t(c.d);
    expect_calls({{"func_80031D5C", {0x150, 0x2C0, 64}}});
    run_and_expect(0x801099D8, c.w);
    EXPECT_EQ(turns, (std::vector<turn_call>{{0x150, 0x2C0, 64}}));
  }
}

// The loop's turn about on the spot, at the rate held in +848: it reverses
// the sense of travel and the place on the straight; on a curve it also
// flips the straight.
TEST_F(St13NpcTest, TheLoopTurnsAboutAndRunsTheOtherWay) {
  const struct {
    uint32_t curve;
    int32_t d;
    std::vector<write> w;
  } cases[] = {
      {0, -0x64, {{86, 2, 0x25C}}},
      {0, 0, {{10, 1, 1}, {866, 2, 1}, {864, 2, 88 - 30 + 1}}},
      {1, 0, {{860, 2, 1}, {10, 1, 1}, {866, 2, 1}, {864, 2, 88 - 30 + 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "curve " << c.curve << " d " << c.d);
    fresh();
    poke8(kWork + 10, 5);
    poke16(kWork + 848, 100);
    poke16(kWork + 868, 0xAC0);
    poke16(kWork + 860, 0);
    poke16(kWork + 862, c.curve);
    poke16(kWork + 864, 30);
    poke16(kWork + 866, 0);
    poke16(kWork + 870, 88);
    turn = uint32_t(c.d);
    expect_calls({{"func_80031D5C", {0xAC0, 0x2C0, 100}}});
    run_and_expect(0x8010A084, c.w);
    EXPECT_EQ(turns, (std::vector<turn_call>{{0xAC0, 0x2C0, 100}}));
  }
}

// The stops for the player (the square of half 100 centred 64 ahead; the
// displacement answered as 0 here, so centred on the figure at (0x300,
// 0x500)): when the wait ends with the player still there, the shuttle
// turns about if it has walked more than 5 frames of its leg (else waits
// 60 more) and the loop turns about at rate 100; a player gone lets them
// choose again.
TEST_F(St13NpcTest, TheStopsForThePlayerTurnAboutOrChooseAgain) {
  answer_import("func_80030058", [this](const port_test::import_call& c) {
    EXPECT_EQ(c.args[2], 64u * 16);
    for (uint32_t i = 0; i < 16; ++i) poke8(c.args[0] + i, 0);
    return 0u;
  });
  constexpr uint32_t kShuttleBlocked = 0x80109A94, kLoopBlocked = 0x8010A12C;
  const struct {
    const char* what;
    uint32_t address, timer, player_x, walked;
    std::vector<write> w;
  } cases[] = {
      {"shuttle waiting", kShuttleBlocked, 4, 0x300, 40, {{848, 2, 3}}},
      {"shuttle turns about", kShuttleBlocked, 1, 0x364, 40,
       {{848, 2, 0}, {10, 1, 4}, {172, 1, 1}, {100, 2, 0xAC0}}},
      {"shuttle waits again", kShuttleBlocked, 1, 0x364, 5, {{848, 2, 60}}},
      {"shuttle player gone", kShuttleBlocked, 1, 0x29C, 40, {{848, 2, 0}, {10, 1, 1}}},
      {"loop turns about", kLoopBlocked, 1, 0x29D, 0,
       {{848, 2, 100}, {172, 1, 1}, {10, 1, 5}, {868, 2, 0xAC0}}},
      {"loop player gone", kLoopBlocked, 1, 0x365, 0, {{848, 2, 0}, {10, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    poke8(kWork + 10, 9);
    put_halves(kWork + 20, {0x300, 0x10, 0x500});
    put_halves(0x800B51C4, {int(c.player_x), 0x10, 0x520});
    poke16(kWork + 848, c.timer);
    poke16(kWork + 870, 72);
    poke16(kWork + 862, 72 - c.walked);
    // When the wait ends the square 64 ahead along heading 0x2C0 is tested.
    if (c.timer == 1)
      expect_calls({{"func_80030058", {port_test::any_word, 0x2C0, 64 * 16, 0}}});
    else
      expect_calls({});
    run_and_expect(c.address, c.w);
  }
}

}  // namespace st13_npc_test

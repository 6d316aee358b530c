// Steering of the player: the turn by the two turn buttons, the side speed
// of a walk by the quadrant's direction record, and the air control with
// its landing.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_steer_test {

namespace {

using namespace kapu;
using namespace port_test;

// Calls four steering routines directly with poked speeds, pad and heading, and checks the fields
// and recorded moves after each frame. The first two change the turn speed at +180 and add it to
// the heading at +86. The walk and air routines take a quadrant, look up in its direction record
// which buttons mean forward or side, and pass the resulting speeds to the object move. The
// fixture's stub stands in for that move, and its on_move callback lets a test change the player
// in the middle of a frame, as the landing test does.
constexpr uint32_t kTurnByPadAt = 0x80042044;
constexpr uint32_t kTurnStepAt = 0x80042154;
constexpr uint32_t kWalkMoveAt = 0x8003D124;
constexpr uint32_t kAirControlAt = 0x8003E068;

class Pl00SteerTest : public Pl00StatesTest {};

TEST_F(Pl00SteerTest, AReversalStopsFirstThenTheTurnBuildsUpToItsMaximum) {
  // The result is 1 for a turn to the positive side, 2 for the negative side and 0 for none. It
  // names the side asked for, so it is already 1 or 2 in the frame that merely stops the old turn.
  struct frame {
    uint32_t result;
    int32_t speed, accel, heading;
  };
  struct test_case {
    const char* name;
    uint32_t held;
    int32_t start;
    frame frames[4];
  };
  // With step 40 and limit 100, a speed of the opposite sign first drops to 0, leaving the heading
  // and the 99 at +182 alone. Then it grows 40, 80 and 100, since 120 is cut to the limit. The
  // heading wraps at 4096: 4090 + 40 = 4130 becomes 34, then 114 and 214.
  const test_case cases[] = {
      {"positive button from -40",
       kBtnTurn3,
       -40,
       {{1, 0, 99, 4090}, {1, 40, 40, 34}, {1, 80, 40, 114}, {1, 100, 40, 214}}},
      {"negative button from 40",
       kBtnTurn1,
       40,
       {{2, 0, 99, 4090}, {2, -40, -40, 4050}, {2, -80, -40, 3970}, {2, -100, -40, 3870}}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    pl().set(kPl00Heading, 4090);
    poke16(kPl0 + 180, uint32_t(c.start));
    poke16(kPl0 + 182, 99);
    pad(c.held);
    for (const frame& f : c.frames) {
      EXPECT_EQ(call(kTurnByPadAt, kPl0, 40, 100), f.result);
      EXPECT_EQ(peek_s16(kPl0 + 180), f.speed);
      EXPECT_EQ(peek_s16(kPl0 + 182), f.accel);
      EXPECT_EQ(peek_s16(kPl0 + 86), f.heading);
    }
  }
}

TEST_F(Pl00SteerTest, BothTurnButtonsOrNeitherStopTheTurn) {
  // The speed of 56 is dropped at once rather than run down, and it is not added to the heading in
  // that frame.
  for (uint32_t held : {kBtnTurn1 | kBtnTurn3, 0u, kBtnFwd}) {
    pl().set(kPl00Heading, 1000);
    poke16(kPl0 + 180, 56);
    pad(held);
    EXPECT_EQ(call(kTurnByPadAt, kPl0, 4, 72), 0u) << held;
    EXPECT_EQ(peek_s16(kPl0 + 180), 0) << held;
    EXPECT_EQ(peek_s16(kPl0 + 86), 1000) << held;
  }
}

TEST_F(Pl00SteerTest, TheTurnStepTakesItsPositiveMaskFromTheCaller) {
  // A mask that is not held turns toward the negative side.
  pl().set(kPl00Heading, 0);
  pad(0x0800);
  // Held 0x0800 matches the mask, so the speed becomes 8. With 0x0400 the same pad means the
  // negative side: first the stop at 0, then -8. The heading ends at 0 because 8 + 0 - 8 cancels
  // out.
  EXPECT_EQ(call(kTurnStepAt, kPl0, 8, 16, 0x0800), 1u);
  EXPECT_EQ(peek_s16(kPl0 + 180), 8);
  EXPECT_EQ(call(kTurnStepAt, kPl0, 8, 16, 0x0400), 2u);
  EXPECT_EQ(peek_s16(kPl0 + 180), 0);
  EXPECT_EQ(call(kTurnStepAt, kPl0, 8, 16, 0x0400), 2u);
  EXPECT_EQ(peek_s16(kPl0 + 180), -8);
  EXPECT_EQ(peek_s16(kPl0 + 86), 0);
}

TEST_F(Pl00SteerTest, AWalkSidesTowardTheOneCrossButtonOfItsQuadrant) {
  struct test_case {
    int32_t quadrant;
    uint32_t held;
    int32_t side, turn;
  };
  // The last two masks of the quadrant's record decide: both cross buttons, then the negative one.
  // Quadrant 1 has 0x03 and 0x01, so forward gives -320 and back 320, while both or neither give
  // 0. The turn is 64 against the side's sign, but it keeps the preset 7 when a turn button is
  // held or there is no side speed.
  const test_case cases[] = {
      {0, kBtnSide3, -320, 64},
      {0, kBtnSide1, 320, -64},
      {0, kBtnSide1 | kBtnTurn1, 320, 7},
      {0, kBtnSide3 | kBtnTurn3, -320, 7},
      {0, kBtnSide1 | kBtnSide3, 0, 7},
      {0, kBtnFwd, 0, 7},
      {1, kBtnFwd, -320, 64},
      {1, kBtnBack, 320, -64},
      {2, kBtnSide1, -320, 64},
      {3, kBtnBack, -320, 64},
      {3, kBtnFwd | kBtnBack, 0, 7},
  };
  for (const test_case& c : cases) {
    moves.clear();
    poke16(kPl0 + 68, 512);
    // 99 shows that a side speed of 0 is really written and not just left over.
    poke16(kPl0 + 72, 99);
    poke16(kPl0 + 180, 7);
    pad(c.held);
    EXPECT_EQ(call(kWalkMoveAt, kPl0, uint32_t(c.quadrant)), 0u);
    EXPECT_EQ(peek_s16(kPl0 + 72), c.side) << c.quadrant << " " << c.held;
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn) << c.quadrant << " " << c.held;
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].forward, 512);
    EXPECT_EQ(moves[0].vertical, 0);
    EXPECT_EQ(moves[0].side, c.side);
  }
}

TEST_F(Pl00SteerTest, AirSpeedsRiseToTheirLimits) {
  struct test_case {
    const char* name;
    int32_t quadrant;
    uint32_t held;
    int32_t forward, side;         // before
    int32_t forward_after[3], side_after[3];
  };
  // Forward speed changes by 40 up to 640 and side speed by 32 up to 256, so -200 goes to -232 and
  // then to -256 instead of -264. Opposite buttons differ by axis: forward with back keeps the
  // speed, both sides set it to 0. With no button of an axis held, its speed is kept, as the side
  // speed of 5 shows.
  const test_case cases[] = {
      {"forward", 0, kBtnFwd, 560, 5, {600, 640, 640}, {5, 5, 5}},
      {"back", 0, kBtnBack, -560, 5, {-600, -640, -640}, {5, 5, 5}},
      {"forward and back", 0, kBtnFwd | kBtnBack, 100, 5, {100, 100, 100}, {5, 5, 5}},
      {"back is forward in quadrant 2", 2, kBtnBack, 600, 0, {640, 640, 640}, {0, 0, 0}},
      {"negative side", 0, kBtnSide3, 0, -200, {0, 0, 0}, {-232, -256, -256}},
      {"positive side", 0, kBtnSide1, 0, 200, {0, 0, 0}, {232, 256, 256}},
      {"both sides stop", 0, kBtnSide1 | kBtnSide3, 0, 200, {0, 0, 0}, {0, 0, 0}},
      {"forward is a side in quadrant 1", 1, kBtnFwd, 0, 0, {0, 0, 0}, {-32, -64, -96}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    moves.clear();
    poke8(kPl0 + 116, 1);  // stays airborne
    poke16(kPl0 + 68, uint32_t(c.forward));
    // The vertical speed must reach the move unchanged, whatever the buttons do.
    poke16(kPl0 + 70, uint32_t(-300));
    poke16(kPl0 + 72, uint32_t(c.side));
    pad(c.held);
    for (uint32_t i = 0; i < 3; ++i) {
      call(kAirControlAt, kPl0, uint32_t(c.quadrant));
      EXPECT_EQ(peek_s16(kPl0 + 68), c.forward_after[i]) << i;
      EXPECT_EQ(peek_s16(kPl0 + 72), c.side_after[i]) << i;
      ASSERT_EQ(moves.size(), i + 1);
      EXPECT_EQ(moves[i].forward, c.forward_after[i]);
      EXPECT_EQ(moves[i].vertical, -300);
      EXPECT_EQ(moves[i].side, c.side_after[i]);
    }
    EXPECT_TRUE(queued_sound_ids().empty());
  }
}

TEST_F(Pl00SteerTest, TheAirTurnIsSlow) {
  poke8(kPl0 + 116, 1);
  pad(kBtnTurn3);
  // The step is 4 and the limit 32, reached in the eighth frame; the ninth shows that it holds.
  for (int32_t speed : {4, 8, 12, 16, 20, 24, 28, 32, 32}) {
    call(kAirControlAt, kPl0, 0);
    EXPECT_EQ(peek_s16(kPl0 + 180), speed);
  }
}

TEST_F(Pl00SteerTest, LandingPlaysTheLandingOfTheStateAndEntersTheMovingLanding) {
  struct test_case {
    uint32_t state, anim;
  };
  // The animation depends on the state before landing, 19 for state 7 and 22 for 8 and 9, so it
  // has to be chosen before +9 is overwritten with 8.
  const test_case cases[] = {{7, 19}, {8, 22}, {9, 22}};
  for (const test_case& c : cases) {
    empty_sound_queue();
    state(c.state, 2, 1);
    poke8(kPl0 + 116, 1);
    // The player is airborne when the call begins and grounded by the move, so the routine has to
    // read +116 after moving; a test made before the move would miss the landing.
    on_move = [this] { poke8(kPl0 + 116, 0); };
    call(kAirControlAt, kPl0, 0);
    EXPECT_EQ(anim(), c.anim) << c.state;
    EXPECT_EQ(peek8(kPl0 + 173), 255u);  // forced
    EXPECT_EQ(anim_frame(), 0u);
    EXPECT_EQ(peek8(kPl0 + 9), 8u);
    EXPECT_EQ(peek8(kPl0 + 10), 6u);
    EXPECT_EQ(peek8(kPl0 + 11), 1u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{147});
  }
  // Still in the air: nothing of that.
  empty_sound_queue();
  state(7, 2, 1);
  poke8(kPl0 + 116, 1);
  // The forced landing left 255 here, and 33 below is a marker that no landing requests.
  poke8(kPl0 + 173, 200);
  poke8(kPl0 + 172, 33);
  // Without this the callback would clear +116 again and the player would land.
  on_move = nullptr;
  call(kAirControlAt, kPl0, 0);
  EXPECT_EQ(anim(), 33u);
  EXPECT_EQ(peek8(kPl0 + 9), 7u);
  EXPECT_TRUE(queued_sound_ids().empty());
}

}  // namespace

}  // namespace pl00_steer_test

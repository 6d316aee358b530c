// The ground states of the player: standing, the dash, turning in place,
// the quarter and half turns, the side step, switching shots on, and the
// walk with its start table, cycle and stop.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_ground_states_test {

namespace {

using namespace kapu;
using namespace port_test;

// Each constant is the address that call() is given to pick the routine under test; kPl0, the
// player record, goes along as its argument.
constexpr uint32_t kStandAt = 0x8003CB20;
constexpr uint32_t kDashAt = 0x8003CBF8;
constexpr uint32_t kWalkAt = 0x8003CD4C;
constexpr uint32_t kTurnAt = 0x8003D6DC;
constexpr uint32_t kQuickTurnAt = 0x8003D7D4;
constexpr uint32_t kSideStepAt = 0x8003D960;
constexpr uint32_t kShotEnableOnAt = 0x800423C8;

class Pl00GroundStatesTest : public Pl00StatesTest {
 protected:
  // The shot byte at +372 carries a slot in 0x40 (A) or 0x80 (B) and smaller flags below. The
  // follow-up at +375 defaults to 0, so a plain shot(x) also clears what an earlier case left
  // open.
  void shot(uint32_t state, uint32_t follow_up = 0) {
    poke8(kPl0 + 372, state);
    poke8(kPl0 + 375, follow_up);
  }
};

// ---- standing -----------------------------------------------------------------

TEST_F(Pl00GroundStatesTest, EnteringStandStopsAndLeavesARunningShotItsArmAnimation) {
  struct test_case {
    uint32_t shot, follow_up;
    uint32_t shot_after, enable_after, anim, frame;
  };
  // Entering clears the two lowest bits of the shot byte: 71 (0x47) becomes 68 (0x44). A slot bit
  // or a follow-up counts as a running shot: 0x40 gives arm animation 64, even with a follow-up
  // open, and 0x80 or a follow-up alone gives 96. The value 7 has neither, so it gets the stand
  // animation 0.
  const test_case cases[] = {
      {0, 0, 0, 7, 0, 0},     {7, 0, 4, 7, 0, 0},      {65, 0, 64, 6, 64, 23},
      {131, 0, 128, 6, 96, 23}, {3, 2, 0, 6, 96, 23}, {71, 1, 68, 6, 64, 23},
  };
  for (const test_case& c : cases) {
    state(0, 0, 3);
    poke16(kPl0 + 68, 300);
    poke16(kPl0 + 72, 300);
    // Bit 0 starts clear, so a 7 afterwards proves that the entry switched shots on; with a
    // running shot the 6 has to stay.
    poke8(kPl0 + 373, 6);
    // The arm animation picks up at this frame instead of restarting, which is why the shot rows
    // expect 23.
    poke8(kPl0 + 256, 23);
    // 99 marks the animation and its frame as untouched; any other value read back was written by
    // the call.
    poke8(kPl0 + 172, 99);
    poke8(kPl0 + 164, 99);
    shot(c.shot, c.follow_up);
    call(kStandAt, kPl0);
    EXPECT_EQ(peek16(kPl0 + 68), 0u);
    EXPECT_EQ(peek16(kPl0 + 72), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    EXPECT_EQ(peek8(kPl0 + 11), 3u);
    EXPECT_EQ(peek8(kPl0 + 372), c.shot_after) << c.shot;
    EXPECT_EQ(peek8(kPl0 + 373), c.enable_after) << c.shot;
    EXPECT_EQ(anim(), c.anim) << c.shot;
    EXPECT_EQ(anim_frame(), c.frame) << c.shot;
  }
}

// Sub-state 1 is standing after its entry. The turn speed is cleared in all three rows, but
// animation 0 is requested only with no slot bit and no follow-up; otherwise the planted 99
// survives.
TEST_F(Pl00GroundStatesTest, StandingStopsTheTurnAndKeepsTheStandAnimation) {
  const uint32_t cases[][3] = {{0, 0, 0}, {64, 0, 99}, {0, 1, 99}};  // shot, follow-up, animation
  for (const auto& c : cases) {
    state(0, 1);
    poke16(kPl0 + 180, 40);
    poke8(kPl0 + 1101, 1);
    poke8(kPl0 + 172, 99);
    shot(c[0], c[1]);
    call(kStandAt, kPl0);
    EXPECT_EQ(peek16(kPl0 + 180), 0u);
    EXPECT_EQ(peek8(kPl0 + 1101), 0u);
    EXPECT_EQ(anim(), c[2]) << c[0] << " " << c[1];
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
  }
}

// ---- dash -----------------------------------------------------------------------

TEST_F(Pl00GroundStatesTest, TheDashBackIsSlowerToTurnThanForward) {
  struct test_case {
    uint32_t param;
    int32_t speed, turn;
    uint32_t anim;
  };
  // Parameter 0 dashes forward at 80 and parameter 1 backward at -80. The turn step is 32 forward
  // and 64 backward.
  const test_case cases[] = {{0, 80, 32, 12}, {1, -80, 64, 13}};
  for (const test_case& c : cases) {
    // The list gathers moves over successive calls, so it has to be emptied for the count of one
    // below to hold.
    moves.clear();
    state(1, 0, c.param);
    shot(0);
    poke16(kPl0 + 180, 0);
    pad(kBtnTurn3);
    call(kDashAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    EXPECT_EQ(peek_s16(kPl0 + 68), c.speed);
    // The dash sets bit 4 of the shot byte. The side step (0x41 to 0x45) and the walk (65 to 69)
    // do the same and keep the other bits.
    EXPECT_EQ(peek8(kPl0 + 372), 4u);
    EXPECT_EQ(anim(), c.anim);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
    EXPECT_EQ(peek_s16(kPl0 + 182), c.turn);
    // ASSERT rather than EXPECT, because the next lines index the list and must not run when it is
    // empty.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].forward, c.speed);
    EXPECT_EQ(moves[0].side, 0);
    // The turn's maximum is its acceleration.
    call(kDashAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
  }
}

TEST_F(Pl00GroundStatesTest, DashFootstepsSound) {
  state(1, 1);
  poke16(kPl0 + 68, 80);
  // The step sound hangs on bit 0x80 of the event byte, not on the whole value: 0x81 sounds as
  // well, 0 stays silent.
  for (uint32_t event : {0x80u, 0x00u, 0x81u}) {
    empty_sound_queue();
    poke8(kPl0 + 166, event);
    call(kDashAt, kPl0);
    EXPECT_EQ(queued_sound_ids(), event & 0x80 ? std::vector<uint32_t>{144} : std::vector<uint32_t>{}) << event;
  }
}

TEST_F(Pl00GroundStatesTest, ARunningShotHoldsTheDashStill) {
  struct test_case {
    const char* name;
    uint32_t sub, shot, follow_up;
    uint32_t anim, frame;
  };
  // Only the entry, sub-state 0, requests the arm animation, at the frame kept in +256. Later
  // frames leave the animation alone, so those rows still read 99.
  const test_case cases[] = {
      {"entered during a slot-A shot", 0, 65, 0, 64, 23},
      {"entered during a follow-up", 0, 2, 1, 96, 23},
      {"a shot runs", 1, 130, 0, 99, 99},
      {"a follow-up is open", 1, 4, 2, 99, 99},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    moves.clear();
    state(1, c.sub);
    poke16(kPl0 + 68, 80);
    poke8(kPl0 + 256, 23);
    poke8(kPl0 + 172, 99);
    poke8(kPl0 + 164, 99);
    // A footstep event is pending and the speed is 80, so the empty move list and sound queue show
    // that the shot holds back both.
    poke8(kPl0 + 166, 0x80);
    shot(c.shot, c.follow_up);
    call(kDashAt, kPl0);
    EXPECT_EQ(anim(), c.anim);
    EXPECT_EQ(anim_frame(), c.frame);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(queued_sound_ids().empty());
  }
}

// ---- turning ----------------------------------------------------------------------

TEST_F(Pl00GroundStatesTest, TurningInPlace) {
  struct test_case {
    const char* name;
    uint32_t held, shot;
    uint32_t anim;
    int32_t turn;
  };
  // One turn button gives 4 a frame, the dash button halves it to 2, and opposite buttons cancel
  // and leave the stand animation. A shot changes only the animation, not the turn: 70 is 0x46,
  // slot A, and 134 is 0x86, slot B.
  const test_case cases[] = {
      {"one turn button", kBtnTurn3, 0, 13, 4},
      {"with the dash button slowly", kBtnTurn3 | kBtnDash, 0, 13, 2},
      {"the other way", kBtnTurn1, 0, 13, -4},
      {"both", kBtnTurn1 | kBtnTurn3, 0, 0, 0},
      {"slot-A shot", kBtnTurn3, 70, 64, 4},
      {"slot-B shot", kBtnTurn3, 134, 96, 4},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    state(4, 0);
    poke8(kPl0 + 1101, 1);
    poke16(kPl0 + 180, 0);
    poke16(kPl0 + 182, 77);
    shot(c.shot);
    pad(c.held);
    call(kTurnAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    EXPECT_EQ(peek8(kPl0 + 1101), 0u);
    EXPECT_EQ(anim(), c.anim);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
    EXPECT_EQ(peek_s16(kPl0 + 182), c.turn);  // 0 from the entry when not turning
  }
}

TEST_F(Pl00GroundStatesTest, QuickTurnsTurnBodyAndHeadingUntilTheBodyIsStraight) {
  struct test_case {
    const char* name;
    uint32_t quadrant;
    int32_t body;
    uint32_t held;
    uint32_t frames;
    int32_t heading_after;
    uint32_t param_after, remembered_after;
  };
  // All rows take 8 frames: the half turn covers 2048 units at 256 a frame, a quarter turn 1024 at
  // an average of 128. Body and heading change by the same amount, and bodies that count upward
  // wrap at 4096 to 0. Parameter 1 and the remembered button come only from holding the turn's own
  // button without another direction.
  const test_case cases[] = {
      {"half turn holding back", 2, 2048, kBtnBack, 8, 100 + 2048, 1, kBtnBack},
      {"half turn, back let go", 2, 2048, 0, 8, 100 + 2048, 0, 0},
      {"half turn, back and a side", 2, 2048, kBtnBack | kBtnSide1, 8, 100 + 2048, 0, 0},
      {"quarter turn to side 1", 1, 1024, kBtnSide1, 8, 100 - 1024, 1, kBtnSide1},
      {"quarter turn to side 3", 3, 3072, kBtnSide3, 8, 100 + 1024, 1, kBtnSide3},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    state(5, 0);
    poke8(kPl0 + 274, c.quadrant);
    poke16(kPl0 + 278, uint32_t(c.body));
    pl().set(kPl00Heading, 100);
    poke8(kPl0 + 373, 6);
    poke16(kPl0 + 180, 9);
    shot(0);
    pad(c.held);
    // Seven calls must stay in state 5, sub-state 1; the eighth, after the loop, finishes the turn
    // and returns to standing.
    for (uint32_t i = 1; i < c.frames; ++i) {
      call(kQuickTurnAt, kPl0);
      EXPECT_EQ(peek8(kPl0 + 9), 5u) << i;
      EXPECT_EQ(peek8(kPl0 + 10), 1u) << i;
    }
    call(kQuickTurnAt, kPl0);
    EXPECT_EQ(peek16(kPl0 + 278), 0u);
    // Headings are kept to 12 bits, 4096 to a full turn, so 100 - 1024 = -924 is stored as 3172.
    EXPECT_EQ(peek_s16(kPl0 + 86), c.heading_after & 0xFFF);
    EXPECT_EQ(peek8(kPl0 + 9), 0u);
    EXPECT_EQ(peek8(kPl0 + 10), 0u);
    EXPECT_EQ(peek8(kPl0 + 11), c.param_after);
    EXPECT_EQ(peek8(kPl0 + 274), 0u);
    EXPECT_EQ(peek16(kPl0 + 356), c.remembered_after);
    EXPECT_EQ(peek8(kPl0 + 373), 7u);
    EXPECT_EQ(peek16(kPl0 + 180), 0u);
    EXPECT_EQ(anim(), 0u);
  }
}

// A single step from body 0 shows the 256 units a frame of the half turn. With slot A busy the
// turn speed keeps its 9 and the animation its 99, where an idle shot would have both replaced.
TEST_F(Pl00GroundStatesTest, AQuickTurnDuringAShotLeavesTheTurnSpeedAndAnimation) {
  state(5, 0);
  poke8(kPl0 + 274, 2);
  poke16(kPl0 + 278, 0);
  poke16(kPl0 + 180, 9);
  poke8(kPl0 + 172, 99);
  shot(65);
  call(kQuickTurnAt, kPl0);
  EXPECT_EQ(peek16(kPl0 + 278), 256u);
  EXPECT_EQ(peek16(kPl0 + 270), 256u);
  EXPECT_EQ(peek16(kPl0 + 180), 9u);
  EXPECT_EQ(anim(), 99u);
}

// ---- side step -------------------------------------------------------------------

TEST_F(Pl00GroundStatesTest, TheSideStepGoesTowardTheOneSideStepButton) {
  struct test_case {
    const char* name;
    uint32_t held;
    int32_t side;
    uint32_t anim;
  };
  // Only the first button alone steps to the positive side. With neither held the step falls to
  // the same side as the second button, while both give speed 0 and request no animation, though a
  // move of 0 is still made.
  const test_case cases[] = {
      {"first button", kBtnStepA | kBtnDash, 32, 15},
      {"second button", kBtnStepB | kBtnDash, -32, 14},
      {"neither", 0, -32, 14},
      {"both", kBtnStepA | kBtnStepB, 0, 99},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    moves.clear();
    state(6, 0);
    shot(0x41);
    poke16(kPl0 + 180, 20);
    // A leftover side speed, so that the 0 expected with both buttons has to be written by the
    // call.
    poke16(kPl0 + 72, 5);
    poke8(kPl0 + 172, 99);
    pad(c.held);
    call(kSideStepAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    EXPECT_EQ(peek8(kPl0 + 372), 0x45u);
    EXPECT_EQ(peek16(kPl0 + 180), 0u);
    EXPECT_EQ(peek_s16(kPl0 + 72), c.side);
    EXPECT_EQ(anim(), c.anim);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].forward, 0);
    EXPECT_EQ(moves[0].side, c.side);
  }
}

TEST_F(Pl00GroundStatesTest, TheSideStepSoundsOnItsEighthFrame) {
  // The neighbouring frames show that the sound needs exactly frame 8, so it is not repeated while
  // the step goes on.
  for (uint32_t frame : {7u, 8u, 9u}) {
    empty_sound_queue();
    state(6, 1);
    poke8(kPl0 + 173, frame == 8 ? 14 : 200);  // the step animation runs: no new request
    poke8(kPl0 + 164, frame);
    call(kSideStepAt, kPl0);
    EXPECT_EQ(queued_sound_ids(), frame == 8 ? std::vector<uint32_t>{149} : std::vector<uint32_t>{}) << frame;
  }
}

TEST_F(Pl00GroundStatesTest, SwitchingShotsOnKeepsTheSlotPermissions) {
  // Only bit 0 is set and the rest of the byte is kept: 0xF0 becomes 0xF1, and 7 stays 7.
  const uint32_t cases[][2] = {{0, 1}, {6, 7}, {7, 7}, {0xF0, 0xF1}};
  for (const auto& c : cases) {
    poke8(kPl0 + 373, c[0]);
    call(kShotEnableOnAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 373), c[1]);
  }
}

// ---- walk -------------------------------------------------------------------------

TEST_F(Pl00GroundStatesTest, AWalkStartsWithTheAnimationOfItsChangeOfDirection) {
  // Rows: the quadrant walked now (0..4); columns: the one before (0..4).
  const uint32_t start[5][5] = {
      {4, 5, 9, 7, 0}, {7, 0, 5, 9, 0}, {9, 7, 0, 5, 0}, {5, 9, 7, 0, 0}, {0, 0, 0, 0, 0},
  };
  // The body angle is the quadrant times 1024, with quadrant 3 stored as -1024 (0xFC00). Quadrant
  // 4 writes no angle, so its entry is the value planted below.
  const uint32_t body[5] = {0, 1024, 2048, 0xFC00, 0x1234};
  // 1: the start cuts a running shot.
  const uint32_t cuts[5][5] = {
      {0, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0},
  };
  for (uint32_t r = 0; r < 5; ++r) {
    for (uint32_t t = 0; t < 5; ++t) {
      moves.clear();
      state(2, 0, 5);
      poke8(kPl0 + 274, r);
      poke8(kPl0 + 275, t);
      poke16(kPl0 + 278, 0x1234);
      poke16(kPl0 + 68, 0);
      shot(65, 2);
      call(kWalkAt, kPl0);
      EXPECT_EQ(anim(), start[r][t]) << r << " after " << t;
      EXPECT_EQ(peek8(kPl0 + 173), 255u);
      EXPECT_EQ(peek16(kPl0 + 278), body[r]) << r;
      // An uncut shot 65 (0x41) only gains bit 4 and becomes 69 with its follow-up of 2 kept; a
      // cut one is left with bit 4 alone and no follow-up.
      EXPECT_EQ(peek8(kPl0 + 372), cuts[r][t] ? 4u : 69u) << r << " after " << t;
      EXPECT_EQ(peek8(kPl0 + 375), cuts[r][t] ? 0u : 2u) << r << " after " << t;
      // The previous quadrant is used up by the start, which also goes straight from sub-state 0
      // to 2 and moves at full speed in the same frame.
      EXPECT_EQ(peek8(kPl0 + 275), 0u);
      EXPECT_EQ(peek16(kPl0 + 68), 512u);
      EXPECT_EQ(peek8(kPl0 + 9), 2u);
      EXPECT_EQ(peek8(kPl0 + 10), 2u);
      EXPECT_EQ(peek8(kPl0 + 11), 5u);
      ASSERT_EQ(moves.size(), 1u);
      EXPECT_EQ(moves[0].forward, 512);
    }
  }
}

TEST_F(Pl00GroundStatesTest, TheWalkCycleFollowsTheStartAnimation) {
  struct test_case {
    uint32_t quadrant, frame_end;
    uint32_t sub_after, anim, frame, moving, enable;
  };
  // The cycle begins only when the end byte reads 255; at 254 sub-state 2 goes on and nothing is
  // requested. Quadrant 1 enters the cycle at frame 9, the others at frame 0.
  const test_case cases[] = {
      {1, 255, 4, 1, 9, 1, 7}, {0, 255, 4, 1, 0, 1, 7}, {2, 255, 4, 1, 0, 1, 7},
      {3, 255, 4, 1, 0, 1, 7}, {1, 254, 2, 99, 99, 0, 6},
  };
  for (const test_case& c : cases) {
    moves.clear();
    state(2, 2);
    poke8(kPl0 + 274, c.quadrant);
    poke8(kPl0 + 167, c.frame_end);
    poke8(kPl0 + 172, 99);
    poke8(kPl0 + 164, 99);
    poke8(kPl0 + 1101, 0);
    poke8(kPl0 + 373, 6);
    call(kWalkAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after) << c.quadrant;
    EXPECT_EQ(anim(), c.anim) << c.quadrant;
    EXPECT_EQ(anim_frame(), c.frame) << c.quadrant;
    EXPECT_EQ(peek8(kPl0 + 1101), c.moving);
    EXPECT_EQ(peek8(kPl0 + 373), c.enable);
    EXPECT_EQ(moves.size(), 1u);  // the walk moves in both cases
  }
}

TEST_F(Pl00GroundStatesTest, TheWaitingSubStatesWaitForTheirFrame) {
  struct test_case {
    uint32_t sub, frame;
    uint32_t sub_after, moves;
  };
  // Sub-state 1 leaves on frame 1 without moving, and sub-state 3 leaves on frame 5 but moves
  // while it waits. The match is exact: frame 2 does not release sub-state 1. Sub-state 7 does
  // nothing.
  const test_case cases[] = {{1, 1, 2, 0}, {1, 2, 1, 0}, {3, 5, 4, 1}, {3, 4, 3, 1}, {7, 0, 7, 0}};
  for (const test_case& c : cases) {
    moves.clear();
    state(2, c.sub);
    poke8(kPl0 + 164, c.frame);
    poke8(kPl0 + 1101, 0);
    call(kWalkAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after) << c.sub << " " << c.frame;
    EXPECT_EQ(moves.size(), c.moves) << c.sub << " " << c.frame;
    // The flag at +1101 goes up only on reaching the cycle, sub-state 4.
    EXPECT_EQ(peek8(kPl0 + 1101), c.sub_after == 4 ? 1u : 0u);
  }
}

TEST_F(Pl00GroundStatesTest, WalkingSteersSidesAndSoundsItsFootsteps) {
  state(2, 4);
  poke8(kPl0 + 274, 0);
  poke16(kPl0 + 68, 512);
  poke8(kPl0 + 166, 0x80);
  pad(kBtnTurn3 | kBtnSide1);
  call(kWalkAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 180), 40);  // the turn button wins over the side lean
  EXPECT_EQ(peek_s16(kPl0 + 72), 320);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].side, 320);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{145});
}

TEST_F(Pl00GroundStatesTest, StoppingAWalk) {
  struct test_case {
    uint32_t quadrant;
    uint32_t state_after, sub_after, anim, shot_after;
  };
  // Quadrant 0 goes directly to standing at sub-state 1, past the stand's entry, so shot and
  // animation stay as they were. Quadrants 1 to 3 drop the shot and play their own stop animation
  // in sub-state 6; quadrant 4 waits there too, but keeps both.
  const test_case cases[] = {
      {0, 0, 1, 99, 65}, {1, 2, 6, 8, 0}, {2, 2, 6, 10, 0}, {3, 2, 6, 6, 0}, {4, 2, 6, 99, 65},
  };
  for (const test_case& c : cases) {
    moves.clear();
    state(2, 5, 3);
    poke8(kPl0 + 274, c.quadrant);
    poke16(kPl0 + 76, 0);
    poke8(kPl0 + 172, 99);
    shot(65);
    call(kWalkAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), c.state_after) << c.quadrant;
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after) << c.quadrant;
    EXPECT_EQ(peek8(kPl0 + 11), c.quadrant == 0 ? 0u : 3u) << c.quadrant;
    EXPECT_EQ(anim(), c.anim) << c.quadrant;
    EXPECT_EQ(peek8(kPl0 + 372), c.shot_after) << c.quadrant;
    EXPECT_EQ(peek16(kPl0 + 76), 48u);
    EXPECT_EQ(moves.size(), 1u);
  }
}

TEST_F(Pl00GroundStatesTest, TheBackWalkStopEndsOnItsEventFrame) {
  // The fields are given non-zero values first, so the zeros at the end show that finishing the
  // stop resets them.
  state(2, 5, 3);
  poke8(kPl0 + 274, 2);
  poke16(kPl0 + 278, 2048);
  poke16(kPl0 + 68, 512);
  poke16(kPl0 + 180, 40);
  poke8(kPl0 + 373, 6);
  call(kWalkAt, kPl0);
  EXPECT_EQ(anim(), 10u);
  EXPECT_EQ(peek8(kPl0 + 10), 6u);
  poke8(kPl0 + 173, 10);  // the stop animation runs
  // Neither no event nor the footstep bit 0x80 may end the stop; the event value 1 below does.
  for (uint32_t event : {0u, 0x80u}) {
    poke8(kPl0 + 166, event);
    call(kWalkAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), 2u) << event;
    EXPECT_EQ(peek8(kPl0 + 10), 6u) << event;
  }
  poke8(kPl0 + 166, 1);
  call(kWalkAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 0u);
  EXPECT_EQ(peek8(kPl0 + 11), 0u);
  EXPECT_EQ(peek8(kPl0 + 274), 0u);
  EXPECT_EQ(peek16(kPl0 + 278), 0u);
  EXPECT_EQ(peek16(kPl0 + 180), 0u);
  EXPECT_EQ(peek16(kPl0 + 68), 0u);
  EXPECT_EQ(peek8(kPl0 + 373), 7u);
  EXPECT_EQ(anim(), 0u);
}

}  // namespace

}  // namespace pl00_ground_states_test

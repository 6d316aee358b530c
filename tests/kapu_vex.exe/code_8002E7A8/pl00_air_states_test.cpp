// The player's airborne states: the standing jump and its fall, the jump
// from movement with the landing every airborne state ends in, and the
// side jump.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_air_states.h"
#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_air_states_test {

namespace {

using namespace kapu;
using namespace port_test;

constexpr uint32_t kJumpAt = 0x8003DA34;
constexpr uint32_t kMoveJumpAt = 0x8003DC5C;
constexpr uint32_t kSideJumpAt = 0x8003E224;

class Pl00AirStatesTest : public Pl00StatesTest {
 protected:
  // Takes off: state 7 from its take-off step with the animation ended,
  // state 8 from its first step; both leave sub-state 2 behind.
  void take_off(uint32_t st) {
    if (st == 7) {
      state(7, 1);
      pl().set(kPl00FrameEnd, 255);
      call(kJumpAt, kPl0);
    } else {
      state(8, 0);
      call(kMoveJumpAt, kPl0);
    }
    ASSERT_EQ(peek8(kPl0 + 10), 2u);
  }
  uint32_t act(uint32_t state) { return state == 7 ? kJumpAt : state == 8 ? kMoveJumpAt : kSideJumpAt; }
};

// ---- the standing jump ----------------------------------------------------------

TEST_F(Pl00AirStatesTest, TheStandingJumpPreparesAndWaitsForItsTakeOff) {
  state(7, 0);
  pl().set(kPl00HeadOffset, 300);
  pl().set(kPl00Quadrant, 2);
  pl().set(kPl00TurnSpeed, 40);
  pl().set(kPl00ShotEnable, 7);
  pl().set(kPl00Shot, 0x50);
  pl().set(kPl00SideSpeed, 200);
  call(kJumpAt, kPl0);
  EXPECT_EQ(peek16(kPl0 + 278), 0u);
  EXPECT_EQ(peek8(kPl0 + 274), 0u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  EXPECT_EQ(peek16(kPl0 + 180), 0u);
  EXPECT_EQ(peek16(kPl0 + 72), 0u);  // no side button of quadrant 0 held
  EXPECT_EQ(peek8(kPl0 + 373), 6u);  // shots off, slot permissions kept
  EXPECT_EQ(peek8(kPl0 + 372), 0u);
  expect_anim(16, 0, true);
  // Until the take-off animation ends nothing happens.
  pl().set(kPl00FrameEnd, 254);
  call(kJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  EXPECT_EQ(peek8(kPl0 + 116), 0u);
  EXPECT_TRUE(queued_sound_ids().empty());
  EXPECT_TRUE(move_speeds().empty());
}

TEST_F(Pl00AirStatesTest, ASideButtonOfTheForwardQuadrantKeepsTheSideSpeed) {
  poke16(kPl0 + 328, kBtnSide1 | kBtnSide3);  // quadrant 0's side pair
  struct test_case {
    uint32_t held;
    int32_t side_after;
  };
  const test_case cases[] = {{kBtnSide3, 200}, {kBtnSide1 | kBtnFwd, 200}, {kBtnFwd | kBtnJump, 0}};
  for (const test_case& c : cases) {
    state(7, 0);
    pad(c.held);
    pl().set(kPl00SideSpeed, 200);
    call(kJumpAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 72), c.side_after) << std::hex << c.held;
  }
}

TEST_F(Pl00AirStatesTest, TakeOffSpeedDependsOnTheHighJumpAbility) {
  const int32_t cases[][2] = {{0, -448}, {1, -800}, {2, -448}, {3, -800}};
  for (const auto& c : cases) {
    for (uint32_t state : {7u, 8u}) {
      pl().set(kPl00AbilityU, uint32_t(c[0]));
      take_off(state);
      EXPECT_EQ(peek_s16(kPl0 + 70), c[1]) << "ability " << c[0] << " state " << state;
    }
  }
}

TEST_F(Pl00AirStatesTest, TheStandingJumpTakesOffWhenItsAnimationEnds) {
  pl().set(kPl00ShotEnable, 6);
  pl().set(kPl00AnimReq, 16);
  take_off(7);
  EXPECT_EQ(peek8(kPl0 + 116), 1u);
  EXPECT_EQ(peek_s16(kPl0 + 70), -448);
  EXPECT_EQ(peek8(kPl0 + 373), 7u);
  expect_anim(17, 0, true);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{146}));
  // The air control steers and moves at the take-off speed.
  EXPECT_EQ(move_speeds(), (std::vector<speeds>{{0, -448, 0}}));
}

// The air control steers in the current quadrant and moves before gravity
// is added: quadrant 1's forward button speeds the player up by 40 a frame.
TEST_F(Pl00AirStatesTest, HoldingJumpRisesUnderGravityUntilTheFallOnTheTenthFrame) {
  take_off(7);
  pad(kBtnJump | kBtnSide1);
  poke16(kPl0 + 332, kBtnSide1 | kBtnSide3);  // quadrant 1's forward pair and button
  poke16(kPl0 + 334, kBtnSide1);
  pl().set(kPl00Quadrant, 1);
  for (int32_t k = 1; k <= 9; ++k) {
    call(kJumpAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 70), -448 + 48 * k) << k;
    EXPECT_EQ(peek8(kPl0 + 10), 2u) << k;
    EXPECT_EQ(peek8(kPl0 + 172), 17u) << k;
  }
  call(kJumpAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 70), 32);
  expect_anim(18, 0, true);
  EXPECT_EQ(peek8(kPl0 + 10), 4u);
  // Sub-state 4 asks for the fall once more and falls on in the same frame.
  pl().set(kPl00AnimReq, 0);
  call(kJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 172), 18u);
  EXPECT_EQ(peek8(kPl0 + 10), 5u);
  EXPECT_EQ(peek_s16(kPl0 + 70), 80);
  call(kJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 5u);
  EXPECT_EQ(peek_s16(kPl0 + 70), 128);
  std::vector<speeds> expected{{0, -448, 0}};
  for (int32_t k = 1; k <= 12; ++k) expected.push_back({40 * k, -448 + 48 * (k - 1), 0});
  EXPECT_EQ(move_speeds(), expected);
}

TEST_F(Pl00AirStatesTest, TheJumpFromMovementFallsOnTheTenthFrameToo) {
  take_off(8);
  pad(kBtnJump | kBtnFwd);
  for (int32_t k = 1; k <= 9; ++k) {
    call(kMoveJumpAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 70), -448 + 48 * k) << k;
    EXPECT_EQ(peek8(kPl0 + 10), 2u) << k;
  }
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 70), 32);
  expect_anim(21, 0, true);
  EXPECT_EQ(peek8(kPl0 + 10), 5u);
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 5u);
  EXPECT_EQ(peek_s16(kPl0 + 70), 80);
}

// Released during the rise, the upward speed brakes by 576 a frame without
// gravity until it is -576 or more, then the apex sets it to 0.
TEST_F(Pl00AirStatesTest, ReleasingJumpBrakesTheRiseToTheApex) {
  struct test_case {
    uint32_t state, ability;
    std::vector<int32_t> speeds;  // from the release frame on
    uint32_t apex_anim, after_apex;
  };
  const test_case cases[] = {
      {7, 0, {-448, 0}, 18, 5},
      {7, 1, {-800, -224, 0}, 18, 5},
      {8, 0, {-448, 0}, 21, 5},
      {8, 1, {-800, -224, 0}, 21, 5},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " ability " << c.ability);
    pl().set(kPl00AbilityU, c.ability);
    pad(0);
    take_off(c.state);
    pl().set(kPl00AnimReq, 0);
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      call(act(c.state), kPl0);
      EXPECT_EQ(peek_s16(kPl0 + 70), c.speeds[i]) << i;
      bool apex = i + 1 == c.speeds.size();
      EXPECT_EQ(peek8(kPl0 + 10), apex ? c.after_apex : 3u) << i;
      EXPECT_EQ(peek8(kPl0 + 172), apex ? c.apex_anim : 0u) << i;
    }
  }
}

TEST_F(Pl00AirStatesTest, TheMoveJumpsFirstRiseStepReleasedGoesToTheSecond) {
  state(8, 1);
  pl().set(kPl00Airborne, 1);
  pl().set(kPl00VSpeed, uint32_t(-300));
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  EXPECT_EQ(peek_s16(kPl0 + 70), -300);
  // Held at the top of the rise: the fall animation and sub-state 1 + 3.
  state(8, 1);
  pad(kBtnJump);
  pl().set(kPl00VSpeed, uint32_t(-48));
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 4u);
  EXPECT_EQ(peek_s16(kPl0 + 70), 0);
  expect_anim(21, 0, true);
}

// QUIRK kept: the air control's landing sets state 8 at sub-state 6, and
// the rising steps still add to the sub-state afterwards.
TEST_F(Pl00AirStatesTest, ALandingInTheApexFrameSkipsPastTheLanding) {
  // The move reaches the ground, so the air control lands.
  on_move = [this] { pl().set(kPl00Airborne, 0); };
  struct test_case {
    uint32_t state, sub, held;
    int32_t vspeed;
    uint32_t sub_after;
  };
  const test_case cases[] = {
      {7, 2, kBtnJump, -16, 8},  // the apex of a held jump
      {7, 2, 0, -400, 7},     // the release
      {7, 3, 0, -300, 8},     // the apex of a released jump
      {8, 2, kBtnJump, -16, 9},
      {7, 5, 0, 100, 6},      // the fall lands as it should
      {8, 5, 0, 100, 6},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " sub " << c.sub);
    state(c.state, c.sub);
    pl().set(kPl00Airborne, 1);
    pl().set(kPl00VSpeed, uint32_t(c.vspeed));
    pad(c.held);
    call(act(c.state), kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), 8u);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after);
  }
}

// ---- the jump from movement ----------------------------------------------------

TEST_F(Pl00AirStatesTest, TheJumpFromMovementLeavesTheGroundAtOnce) {
  state(8, 0);
  pl().set(kPl00Quadrant, 2);
  pl().set(kPl00ShotEnable, 4);
  pl().set(kPl00AnimReq, 23);
  poke16(kPl0 + 328, kBtnSide1 | kBtnSide3);  // quadrant 0's side pair
  poke16(kPl0 + 340, kBtnSide1 | kBtnSide3);  // quadrant 2's forward pair and button
  poke16(kPl0 + 342, kBtnSide1);
  poke16(kPl0 + 344, kBtnFwd | kBtnBack); // quadrant 2's side pair
  pad(kBtnSide1);
  pl().set(kPl00SideSpeed, 200);
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 1101), 1u);
  EXPECT_EQ(peek8(kPl0 + 116), 1u);
  EXPECT_EQ(peek8(kPl0 + 10), 2u);
  EXPECT_EQ(peek_s16(kPl0 + 70), -448);
  EXPECT_EQ(peek_s16(kPl0 + 72), 0);  // quadrant 2's pair is not held
  EXPECT_EQ(peek8(kPl0 + 373), 5u);
  expect_anim(20, 0, true);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{146}));
  // Steered in quadrant 2: its forward button speeds the player up.
  EXPECT_EQ(move_speeds(), (std::vector<speeds>{{40, -448, 0}}));
}

TEST_F(Pl00AirStatesTest, TheFallOfTheJumpFromMovementGoesForwardAt512) {
  state(8, 4);
  pl().set(kPl00Airborne, 1);
  pl().set(kPl00Speed, 100);
  pl().set(kPl00VSpeed, 10);
  call(kMoveJumpAt, kPl0);
  expect_anim(18, 0, true);
  EXPECT_EQ(peek_s16(kPl0 + 68), 512);
  EXPECT_EQ(peek8(kPl0 + 10), 5u);
  EXPECT_EQ(peek_s16(kPl0 + 70), 58);
}

// The landing (state 8, sub-state 6) waits for its animation, then walks
// on in the direction still held, skates on, or plays the landing of the
// quadrant.
TEST_F(Pl00AirStatesTest, TheLandingChoosesTheNextMoveByQuadrant) {
  enum next { kWalkOn, kSkateOn, kLandAnim };
  struct test_case {
    uint32_t quadrant, held, skate_count;
    next then;
    uint32_t anim;
  };
  const test_case cases[] = {
      {0, kBtnFwd, 0, kWalkOn, 23},
      {0, 0, 0, kLandAnim, 42},
      {0, kBtnSide1, 0, kLandAnim, 42},
      {0, kBtnDash, 17, kSkateOn, 59},
      {0, kBtnDash, 16, kLandAnim, 42},
      {0, kBtnDash | kBtnFwd, 16, kLandAnim, 42},
      {1, kBtnSide1, 0, kWalkOn, 23},
      {1, kBtnSide1 | kBtnDash, 30, kLandAnim, 43},
      {1, kBtnFwd, 0, kLandAnim, 43},
      {2, kBtnBack, 0, kWalkOn, 23},
      {2, kBtnBack | kBtnDash, 0, kLandAnim, 45},
      {2, 0, 0, kLandAnim, 45},
      {3, kBtnSide3, 0, kWalkOn, 23},
      {3, kBtnSide3 | kBtnDash, 0, kLandAnim, 44},
      {3, kBtnSide1, 0, kLandAnim, 44},
      {4, 0, 0, kWalkOn, 23},
      {7, kBtnDash, 20, kWalkOn, 23},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quadrant " << c.quadrant << " held 0x" << std::hex << c.held
                                    << std::dec << " count " << c.skate_count);
    state(8, 6);
    pl().set(kPl00Param, 9);
    pl().set(kPl00Quadrant, c.quadrant);
    pad(c.held);
    pl().set(kPl00SkateCount, c.skate_count);
    pl().set(kPl00Speed, 7);
    pl().set(kPl00VSpeed, 8);
    pl().set(kPl00SideSpeed, 9);
    pl().set(kPl00ShotEnable, 7);
    pl().set(kPl00Shot, 0x44);
    pl().set(kPl00AnimRun, 99);
    pl().set(kPl00FrameEnd, 0);
    call(kMoveJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 10), 6u);  // waits for the landing animation
    EXPECT_EQ(peek8(kPl0 + 373), 7u);
    pl().set(kPl00FrameEnd, 255);
    call(kMoveJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 373), 6u);
    EXPECT_EQ(peek8(kPl0 + 372), 0u);
    expect_anim(c.anim, 0, false);
    switch (c.then) {
      case kWalkOn:
        EXPECT_EQ(peek8(kPl0 + 9), 2u);
        EXPECT_EQ(peek16(kPl0 + 10), 2u);
        EXPECT_EQ(peek32(kPl0 + 68), 512u);
        EXPECT_EQ(peek_s16(kPl0 + 72), 9);
        break;
      case kSkateOn:
        EXPECT_EQ(peek8(kPl0 + 9), 3u);
        EXPECT_EQ(peek16(kPl0 + 10), 1u);
        EXPECT_EQ(peek_s16(kPl0 + 68), 768);
        EXPECT_EQ(peek_s16(kPl0 + 72), 0);
        break;
      case kLandAnim:
        EXPECT_EQ(peek8(kPl0 + 9), 8u);
        EXPECT_EQ(peek8(kPl0 + 10), 7u);
        EXPECT_EQ(peek8(kPl0 + 11), 9u);
        EXPECT_EQ(peek_s16(kPl0 + 68), 7);
        break;
    }
  }
}

TEST_F(Pl00AirStatesTest, AfterTheLandingAnimationThePlayerStands) {
  state(8, 7);
  pl().set(kPl00Param, 3);
  pl().set(kPl00SkateCount, 5);
  pl().set(kPl00Speed, 300);
  pl().set(kPl00VSpeed, 40);
  pl().set(kPl00SideSpeed, 100);
  pl().set(kPl00ShotEnable, 6);
  pl().set(kPl00Quadrant, 2);
  pl().set(kPl00HeadOffset, 1024);
  pl().set(kPl00TurnSpeed, 32);
  pl().set(kPl00FrameEnd, 3);
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 8u);
  EXPECT_EQ(peek8(kPl0 + 10), 7u);
  pl().set(kPl00FrameEnd, 255);
  call(kMoveJumpAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(peek16(kPl0 + 10), 0u);
  EXPECT_EQ(peek8(kPl0 + 1098), 0u);
  EXPECT_EQ(peek16(kPl0 + 68), 0u);
  EXPECT_EQ(peek_s16(kPl0 + 70), 40);
  EXPECT_EQ(peek16(kPl0 + 72), 0u);
  EXPECT_EQ(peek8(kPl0 + 373), 7u);
  expect_anim(0, 0, false);
  EXPECT_EQ(peek8(kPl0 + 274), 0u);
  EXPECT_EQ(peek16(kPl0 + 278), 0u);
  EXPECT_EQ(peek16(kPl0 + 180), 0u);
}

TEST_F(Pl00AirStatesTest, SubStatesPastTheLastDoNothing) {
  const uint32_t cases[][2] = {{7, 6}, {7, 200}, {8, 8}, {9, 5}, {9, 255}};
  for (const auto& c : cases) {
    fill(kPl0, 1524, 0x5A);
    state(c[0], c[1]);
    pad(kBtnJump);
    pl().set(kPl00FrameEnd, 255);
    pl().set(kPl00FrameEvent, 1);
    std::vector<uint8_t> before = bytes(kPl0, 1524);
    call(act(c[0]), kPl0);
    EXPECT_EQ(bytes(kPl0, 1524), before) << c[0] << " " << c[1];
    EXPECT_TRUE(address_calls.empty());
    EXPECT_TRUE(queued_sound_ids().empty());
  }
}

// ---- the side jump ----------------------------------------------------------------

TEST_F(Pl00AirStatesTest, TheSideJumpIsUntouchableAndHopsOnceTheCrouchEnds) {
  struct test_case {
    uint32_t side;
    int32_t speed;
    uint32_t anim;
  };
  const test_case cases[] = {{1, -512, 24}, {0, 512, 25}, {7, -512, 24}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.side);
    empty_sound_queue();
    state(9, 0);
    pl().set(kPl00Param, c.side);
    pl().set(kPl00Invuln, 0);
    pl().set(kPl00Airborne, 0);
    pl().set(kPl00SpeedWord, 0x12345678);
    pl().set(kPl00FrameEnd, 0);
    call(kSideJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 272), 255u);
    EXPECT_EQ(peek8(kPl0 + 10), 0u);
    EXPECT_EQ(peek32(kPl0 + 68), 0x12345678u);
    pl().set(kPl00FrameEnd, 255);
    call(kSideJumpAt, kPl0);
    EXPECT_EQ(peek32(kPl0 + 68), 0u);
    EXPECT_EQ(peek8(kPl0 + 116), 1u);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    EXPECT_EQ(peek_s16(kPl0 + 72), c.speed);
    expect_anim(c.anim, 0, true);
    EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{146}));
  }
  EXPECT_TRUE(move_speeds().empty());
}

TEST_F(Pl00AirStatesTest, TheSideJumpFliesTurnedTowardItsSide) {
  struct test_case {
    uint32_t side;
    int32_t offset;
    uint32_t quadrant;
  };
  const test_case cases[] = {{1, -1024, 3}, {0, 1024, 1}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.side);
    fresh_frame();
    state(9, 1);
    pl().set(kPl00Param, c.side);
    pl().set(kPl00Airborne, 0);
    pl().set(kPl00SpeedWord, 0x00050006);
    pl().set(kPl00SideSpeed, 300);
    pl().set(kPl00FrameEnd, 0);
    call(kSideJumpAt, kPl0);  // still hopping: airborne, moved at its speeds
    EXPECT_EQ(peek8(kPl0 + 116), 1u);
    EXPECT_EQ(peek8(kPl0 + 10), 1u);
    pl().set(kPl00FrameEnd, 255);
    pl().set(kPl00Airborne, 0);
    call(kSideJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 116), 1u);
    EXPECT_EQ(peek8(kPl0 + 10), 2u);
    EXPECT_EQ(peek_s16(kPl0 + 72), 0);
    EXPECT_EQ(peek_s16(kPl0 + 68), 512);
    EXPECT_EQ(peek_s16(kPl0 + 70), -128);
    EXPECT_EQ(peek_s16(kPl0 + 278), c.offset);
    EXPECT_EQ(peek8(kPl0 + 274), c.quadrant);
    expect_anim(26, 0, true);
    EXPECT_EQ(move_speeds(), (std::vector<speeds>{{6, 5, 300}, {512, -128, 0}}));
  }
}

// The flight ends with its animation: still in the air it goes on falling
// (and, once that animation ends too, falls as state 7 at sub-state 5); on
// the ground it lands.
TEST_F(Pl00AirStatesTest, TheSideJumpLandsOrFalls) {
  struct test_case {
    uint32_t sub, airborne, anim_end, event;
    uint32_t state_after, sub_after;
    int32_t vspeed_after;
    uint32_t anim;  // 0: none requested
    uint32_t anim_frame;
    uint32_t invuln_after;
    std::vector<speeds> moves;
    std::vector<uint32_t> sounds;
  };
  const test_case cases[] = {
      // sub-state 2: flying on, gravity added first
      {2, 0, 0, 0, 9, 2, 148, 0, 0, 255, {{512, 148, 0}}, {}},
      {2, 1, 255, 0, 9, 3, 148, 28, 0, 0, {{512, 148, 0}}, {}},
      {2, 0, 255, 0, 9, 4, 0, 27, 0, 0, {{512, 0, 0}}, {}},
      // sub-state 3: falling
      {3, 1, 0, 0, 9, 3, 148, 0, 0, 255, {{512, 148, 0}}, {}},
      {3, 1, 255, 0, 7, 5, 148, 18, 0, 255, {{512, 148, 0}}, {}},
      {3, 0, 0, 0, 9, 4, 0, 27, 13, 255, {{512, 0, 0}}, {}},
      // sub-state 4: the landing slides on until its event frame
      {4, 0, 0, 0, 9, 4, 100, 0, 0, 255, {{512, 100, 0}}, {}},
      {4, 0, 0, 1, 8, 6, 100, 0, 0, 255, {}, {147}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub " << c.sub << " airborne " << c.airborne << " end "
                                    << c.anim_end << " event " << c.event);
    fresh_frame();
    state(9, c.sub);
    pl().set(kPl00Param, 0);
    pl().set(kPl00Airborne, c.airborne);
    pl().set(kPl00Speed, 512);
    pl().set(kPl00VSpeed, 100);
    pl().set(kPl00SideSpeed, 0);
    pl().set(kPl00Invuln, uint32_t(-1));
    pl().set(kPl00FrameEnd, c.anim_end);
    pl().set(kPl00FrameEvent, c.event);
    pl().set(kPl00AnimFrame, 13);
    pl().set(kPl00AnimReq, 0);
    pl().set(kPl00AnimRun, 99);
    call(kSideJumpAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), c.state_after);
    EXPECT_EQ(peek8(kPl0 + 10), c.sub_after);
    EXPECT_EQ(peek_s16(kPl0 + 70), c.vspeed_after);
    EXPECT_EQ(peek8(kPl0 + 172), c.anim);
    if (c.anim != 0) expect_anim(c.anim, c.anim_frame, true);
    EXPECT_EQ(peek8(kPl0 + 272), c.invuln_after);
    if (c.sub == 2 && c.anim_end == 0) {
      EXPECT_EQ(peek8(kPl0 + 116), 1u);
    }
    EXPECT_EQ(move_speeds(), c.moves);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
  }
}

TEST_F(Pl00AirStatesTest, TheSideJumpsLandingSlidesBackTowardItsSide) {
  const int32_t cases[][2] = {{1, 192}, {0, -192}};
  for (const auto& c : cases) {
    state(9, 4);
    pl().set(kPl00Param, uint32_t(c[0]));
    pl().set(kPl00FrameEvent, 1);
    call(kSideJumpAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 72), c[1]);
    EXPECT_EQ(peek16(kPl0 + 9), 1544u);
  }
}

}  // namespace

}  // namespace pl00_air_states_test

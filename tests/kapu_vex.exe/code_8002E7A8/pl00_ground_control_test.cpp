// The control routines of the ground states: the dash, the walk in its four
// directions (latching a fire press when walking back, the quick turn only
// outside aim mode, a stopping sub-state that is never lowered), the
// skates' release in their first three steps, turning, side steps, and the
// empty routine at its ten addresses.
#include <gtest/gtest.h>

#include <vector>

#include "port/core/binding/hooks.h"
#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_ground_control_test {

namespace {

using namespace kapu;
using namespace port_test;

// The tests enter these control routines one at a time by address, so a result shows what one call
// does to the player's work, without the frame's other steps.
constexpr uint32_t kControlDashAt = 0x8003F7F0;
constexpr uint32_t kControlWalkAt = 0x8003F97C;
constexpr uint32_t kSkateControlAt = 0x8003FDA8;
constexpr uint32_t kControlTurnAt = 0x8003FE1C;
constexpr uint32_t kControlSideStepAt = 0x8003FFB0;
constexpr uint32_t kControlNoneAt[10] = {0x8003FFA8, 0x80040130, 0x80040138, 0x80040170,
                                         0x80040294, 0x8004029C, 0x800402A4, 0x800402AC,
                                         0x800402B4, 0x800402BC};

constexpr uint32_t kAimModeAt = 0x800C1B93;
constexpr uint32_t kCameraTransitionAt = 0x800A3962;

constexpr uint32_t kWeaponOfA = 1;

class Pl00GroundControlTest : public Pl00StatesTest {
 protected:
  Pl00GroundControlTest() {
    // The examine search runs only with 0xFF here, so the other tests cannot have their button
    // handling cut short by a hit. The examine test sets 0xFF itself.
    poke8(kCameraTransitionAt, 0);  // a camera transition: no examine search
    pl().set(kPl00WeaponA, kWeaponOfA);
    pl().set(kPl00WeaponB, kWeaponOfB);
    // A constant random number keeps the results the same from run to run.
    answer_import("rand", [](const import_call&) { return 0u; });
  }
  // State, sub-state and parameter, and the walk direction.
  void put_state(uint32_t st, uint32_t sub_state, uint32_t par = 0, uint32_t dir = 0) {
    state(st, sub_state, par);
    poke8(kPl0 + 274, dir);
  }
  // A running shot with its follow-up window and enable bits, to see the
  // shot switched off (+372, +375 and bit 0 of +373 cleared; the upper
  // body takes animation 33 and frame 7 of the whole body).
  void running_shot() {
    // 65 is a standing shot of slot A. The enable byte starts at 7 so that clearing bit 0 alone
    // leaves exactly 6.
    poke8(kPl0 + 372, 65);
    poke8(kPl0 + 375, 2);
    poke8(kPl0 + 373, 7);
    poke8(kPl0 + 172, 33);
    poke8(kPl0 + 164, 7);
  }
  bool shot_switched_off() {
    // running_shot() resets the first three bytes but not the upper body's two. In a loop, the
    // first three therefore tell a new switch-off from one left by an earlier case.
    return peek8(kPl0 + 372) == 0 && peek8(kPl0 + 375) == 0 && peek8(kPl0 + 373) == 6 &&
           peek8(kPl0 + 260) == 33 && peek8(kPl0 + 256) == 7;
  }
};

TEST_F(Pl00GroundControlTest, WalkingBackLatchesAFirePressAndStops) {
  struct test_case {
    const char* what;
    uint32_t held, pressed;
    uint32_t latch;
  };
  // The latch is 1 for slot A and 2 for slot B, the values the fire request later accepts in place
  // of a held button. A new press is enough, even when the back mask is no longer held.
  const test_case cases[] = {
      {"slot A pressed", kBtnBack | kBtnFireA, kBtnFireA, 1},
      {"slot B pressed", kBtnBack | kBtnFireB, kBtnFireB, 2},
      {"both pressed: slot B", kBtnBack | kBtnFireA | kBtnFireB, kBtnFireA | kBtnFireB, 2},
      {"slot A pressed with the back mask released", kBtnFireA, kBtnFireA, 1},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same setup lets a side walk fire slot B, so the shot byte of 0 below is due to walking
    // back and not to a weapon that is unable to fire.
    slot_b_ready();
    put_state(2, 1, 0, 2);
    // The case before leaves its latch set, and an old value could pass for a new one.
    poke8(kPl0 + 374, 0);
    pad(c.held, c.pressed);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), 5u);
    EXPECT_EQ(peek8(kPl0 + 374), c.latch);
    EXPECT_EQ(peek8(kPl0 + 372), 0u) << "nothing fires while walking back";
  }
  // Held without a new press: no latch, and the walk goes on.
  put_state(2, 1, 0, 2);
  poke8(kPl0 + 374, 0);
  pad(kBtnBack | kBtnFireA);
  call(kControlWalkAt, kPl0);
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(peek8(kPl0 + 374), 0u);
}

// Holding the fire button is enough here, with no new press. The only difference between the two
// halves is the weapon's may-move byte, so it alone decides between stopping at sub-state 5 and
// walking on at 1.
TEST_F(Pl00GroundControlTest, AWeaponThatCannotFireMovingStopsASideWalk) {
  for (uint32_t dir : {1u, 3u}) {
    const uint32_t own = dir == 1 ? kBtnSide1 : kBtnSide3;
    SCOPED_TRACE(dir);
    weapon(kWeaponOfA, 0, 0, 0, 0);
    put_state(2, 1, 0, dir);
    pad(own | kBtnFireA);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), 5u);
    // A weapon that may fire while moving keeps the walk going.
    weapon(kWeaponOfA, 0, 1, 0, 0);
    // The first call left sub-state 5, which is never lowered, so the walk has to be put back to
    // 1. The pad still holds the same buttons.
    put_state(2, 1, 0, dir);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), 1u);
    EXPECT_EQ(peek8(kPl0 + 274), dir);
  }
}

// A walk whose own direction is let go while only a fire button of a
// weapon that may fire moving is held: no other direction takes over, so
// the walk ends (sub-state 5), sideways and back alike.
TEST_F(Pl00GroundControlTest, OnlyAFireButtonHeldEndsTheWalk) {
  for (uint32_t dir : {1u, 2u, 3u}) {
    SCOPED_TRACE(dir);
    // With firing on the move allowed, the weapon itself gives no reason to stop, which leaves the
    // missing direction as the cause.
    weapon(kWeaponOfA, 0, 1, 0, 0);
    put_state(2, 1, 0, dir);
    pad(kBtnFireA);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), 5u);
    EXPECT_EQ(peek8(kPl0 + 274), dir);
  }
}

TEST_F(Pl00GroundControlTest, TheDashButtonQuickTurnsASideOrBackWalkOnlyOutsideAimMode) {
  struct test_case {
    const char* what;
    uint32_t dir, held, aim_mode;
    uint32_t state, sub;
    bool shot_off;
  };
  // A quick turn is state 5 and needs the walk's own direction held together with dash. In aim
  // mode 1 or 2 the same buttons only stop the walk at sub-state 5, and the running shot goes on.
  const test_case cases[] = {
      {"side 1, aim off", 1, kBtnSide1 | kBtnDash, 0, 5, 0, true},
      {"side 1, aim mode 1", 1, kBtnSide1 | kBtnDash, 1, 2, 5, false},
      {"side 1, aim mode 2", 1, kBtnSide1 | kBtnDash, 2, 2, 5, false},
      {"side 3, aim off", 3, kBtnSide3 | kBtnDash, 0, 5, 0, true},
      {"side 3, aim mode 2", 3, kBtnSide3 | kBtnDash, 2, 2, 5, false},
      {"side 1 with its mask released", 1, kBtnFwd | kBtnDash, 0, 2, 5, false},
      {"back, aim off", 2, kBtnBack | kBtnDash, 0, 5, 0, true},
      {"back, aim mode 1", 2, kBtnBack | kBtnDash, 1, 2, 5, false},
      {"back, aim mode 2", 2, kBtnBack | kBtnDash, 2, 2, 5, false},
      {"back with its mask released", 2, kBtnFwd | kBtnDash, 0, 2, 5, false},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kAimModeAt, c.aim_mode);
    // A quick turn switches the shot off, so it is started afresh for each case.
    running_shot();
    put_state(2, 2, 0, c.dir);
    pad(c.held);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(sub(), c.sub);
    EXPECT_EQ(shot_switched_off(), c.shot_off);
  }
}

TEST_F(Pl00GroundControlTest, TheWalkNeverLowersItsSubState) {
  struct test_case {
    const char* what;
    uint32_t dir, held, sub_before, sub_after;
  };
  // In each case the result is the larger of the old sub-state and 5: 4 becomes 5, while 6 and 9
  // stay. From 5 on, dash with the walk's own direction starts no quick turn either. Directions
  // outside 0 to 3 stop the walk in the same way.
  const test_case cases[] = {
      {"direction 7 stops at once", 7, kBtnFwd, 0, 5},
      {"direction 4 from sub-state 4", 4, 0, 4, 5},
      {"direction 200 past stopping", 200, 0, 6, 6},
      {"side 1 released", 1, 0, 3, 5},
      {"side 1 released past stopping", 1, 0, 7, 7},
      {"both sides held", 3, kBtnSide1 | kBtnSide3, 2, 5},
      {"both sides held past stopping", 3, kBtnSide1 | kBtnSide3, 9, 9},
      {"back released", 2, 0, 1, 5},
      {"back released past stopping", 2, 0, 6, 6},
      {"a quick turn past stopping", 1, kBtnSide1 | kBtnDash, 6, 6},
      {"a back quick turn at stopping", 2, kBtnBack | kBtnDash, 5, 5},
      {"back, fire pressed past stopping", 2, kBtnFireA, 8, 8},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parameter shares a halfword with the sub-state, so its nonzero 0x33 would be lost if the
    // routine wrote both bytes at once.
    put_state(2, c.sub_before, 0x33, c.dir);
    // Fire A counts as newly pressed only in the case that holds it; elsewhere this gives 0.
    pad(c.held, c.held & kBtnFireA);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), c.sub_after);
    EXPECT_EQ(param(), 0x33u) << "only the sub-state byte is written";
  }
}

TEST_F(Pl00GroundControlTest, WalkingChangesDirectionJumpsAndDashes) {
  struct test_case {
    const char* what;
    uint32_t dir, held, pressed;
    uint32_t state, sub, param, dir_after;
  };
  // The order of the tests depends on the walk: from side 1, back is taken before side 3, but from
  // side 3, side 1 is taken before back. A dash keeps its direction in the parameter, 0 forward
  // and 1 back, and leaves the walk direction as it was. A jump from a walk is state 8, where the
  // dash, the turn and the side step use 7.
  const test_case cases[] = {
      {"forward held: walking on", 0, kBtnFwd, 0, 2, 3, 0x44, 0},
      {"forward with dash: a dash", 0, kBtnFwd | kBtnDash, 0, 1, 0, 0, 0},
      {"forward, back held: a back walk", 0, kBtnFwd | kBtnBack, 0, 2, 0, 0, 2},
      {"forward, back and dash: a back dash", 0, kBtnBack | kBtnDash, 0, 1, 0, 1, 0},
      {"forward, jump pressed", 0, kBtnFwd | kBtnJump, kBtnJump, 8, 0, 0, 0},
      {"side 1 held: walking on", 1, kBtnSide1, 0, 2, 3, 0x44, 1},
      {"side 1 to forward", 1, kBtnSide1 | kBtnFwd, 0, 2, 0, 0, 0},
      {"side 1 to back", 1, kBtnSide1 | kBtnBack, 0, 2, 0, 0, 2},
      {"side 1 to side 3", 1, kBtnSide3, 0, 2, 0, 0, 3},
      {"side 1, only a fire mask held", 1, kBtnFireB, 0, 2, 5, 0x44, 1},
      {"side 1, jump pressed", 1, kBtnSide1 | kBtnJump, kBtnJump, 8, 0, 0, 1},
      {"side 3 to side 1", 3, kBtnSide1, 0, 2, 0, 0, 1},
      {"side 3 to back", 3, kBtnBack | kBtnSide3, 0, 2, 0, 0, 2},
      {"side 1: back before side 3", 1, kBtnSide3 | kBtnBack, 0, 2, 0, 0, 2},
      {"side 3: side 1 before back", 3, kBtnSide1 | kBtnBack, 0, 2, 0, 0, 1},
      {"back held: walking on", 2, kBtnBack, 0, 2, 3, 0x44, 2},
      {"back to forward", 2, kBtnFwd, 0, 2, 0, 0, 0},
      {"back to side 3", 2, kBtnSide3, 0, 2, 0, 0, 3},
      {"back, jump pressed", 2, kBtnBack | kBtnJump, kBtnJump, 8, 0, 0, 2},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sub-state 3 and parameter 0x44 survive while the walk goes on or only stops. Both turn to 0
    // when a new walk or another state is entered, so they show a fresh start even if the state
    // stays 2.
    put_state(2, 3, 0x44, c.dir);
    pad(c.held, c.pressed);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(sub(), c.sub);
    EXPECT_EQ(param(), c.param);
    EXPECT_EQ(peek8(kPl0 + 274), c.dir_after);
  }
}

TEST_F(Pl00GroundControlTest, LettingForwardGoStandsAndSwitchesTheShotOff) {
  // A forward walk stands at once instead of passing through sub-state 5 as the side and back
  // walks do. Jump is held here without a new press, so it starts no jump.
  for (uint32_t held : {0u, kBtnStepA, kBtnJump}) {
    SCOPED_TRACE(held);
    running_shot();
    put_state(2, 3, 0x44, 0);
    pad(held);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 0u);
    // One read covers both the sub-state at +10 and the parameter after it.
    EXPECT_EQ(peek16(kPl0 + 10), 0u);
    EXPECT_TRUE(shot_switched_off());
  }
}

TEST_F(Pl00GroundControlTest, ASideWalkFiresAMovingShot) {
  slot_b_ready();
  put_state(2, 3, 0, 1);
  pad(kBtnSide1 | kBtnFireB);
  call(kControlWalkAt, kPl0);
  // 134 is 128 + 4 + 2, the moving shot of slot B, and the walk keeps its sub-state.
  EXPECT_EQ(peek8(kPl0 + 372), 134u);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(sub(), 3u);
}

TEST_F(Pl00GroundControlTest, SkatesStopOnAReleaseInTheirFirstThreeSteps) {
  struct test_case {
    const char* what;
    uint32_t sub, held, pressed;
    uint32_t state, count;
    std::vector<uint32_t> sounds;
  };
  // Released means that dash is not held; forward does not count. At sub-states 0 to 2 a release
  // queues sound 143, clears the count and stands, or jumps if jump is newly pressed. From 3 on,
  // neither a release nor a jump press has an effect in this routine.
  const test_case cases[] = {
      {"released at 0", 0, 0, 0, 0, 0, {143}},
      {"released at 2", 2, kBtnFwd, 0, 0, 0, {143}},
      {"released at 1 with jump pressed", 1, kBtnJump, kBtnJump, 7, 0, {143}},
      {"released at 3", 3, 0, 0, 3, 12, {}},
      {"released at 4 with jump pressed", 4, kBtnJump, kBtnJump, 3, 12, {}},
      {"held at 0", 0, kBtnDash, 0, 3, 12, {}},
      {"held at 2 with jump pressed", 2, kBtnDash | kBtnJump, kBtnJump, 3, 12, {}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sounds queued by the case before would otherwise be compared with this one's list.
    empty_sound_queue();
    put_state(3, c.sub, 0x21);
    // A nonzero count makes the clearing visible: 12 stays while skating goes on and becomes 0 on
    // a stop.
    pl().set(kPl00SkateCount, 12);
    pad(c.held, c.pressed);
    call(kSkateControlAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(peek8(kPl0 + 1098), c.count);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    if (c.state == 3) {
      EXPECT_EQ(sub(), c.sub);
      EXPECT_EQ(param(), 0x21u);
    } else {
      EXPECT_EQ(peek16(kPl0 + 10), 0u);
    }
  }
}

// A mod's wrapper around the skating control, as the skating-shot mod
// wraps it: the game's body runs first, then the wrapper reads the state
// the body left.
hook_fn g_skate_body;
// A hook is a plain function with four word arguments and cannot carry a pointer to the test, so
// it hands its finding over through this global.
uint32_t g_state_after_body;
// g_skate_body must be filled before the first call. The arguments and the body's result are
// passed on unchanged, so the caller sees the same outcome as without the wrapper.
uint32_t wrap_skate_control(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  uint32_t r = g_skate_body(a0, a1, a2, a3);
  // The address is player 0's state byte, kPl0 + 9. It is read after the body, so a release
  // already shows as 0.
  g_state_after_body = port::load_u8(port_main_instance(), 0x800B51B9);
  return r;
}

TEST_F(Pl00GroundControlTest, TheSkatingControlIsReachedThroughTheHookTable) {
  EXPECT_EQ(m()->def->table.find(kSkateControlAt), nullptr) << "it stays out of the dispatch";
  // Sub-state 1 with nothing held is a release within the first three steps, which gives the body
  // a visible effect: state 0 and sound 143.
  put_state(3, 1, 0);
  pad(0);
  g_skate_body = hook_set_override(kSkateControlAt, wrap_skate_control);
  // The wrapper calls through this pointer, so the test has to end here if it is null.
  ASSERT_NE(g_skate_body, nullptr);
  // 99 is a value the body does not leave, so a wrapper that never ran would be noticed.
  g_state_after_body = 99;
  port_args args;
  args.w[0] = kPl0;
  uint32_t result = 7;
  // The previous context is kept and put back right after the call, before the expectations, so
  // that the test leaves the setting as it found it.
  port_context* before = port_context_get();
  port_set_context(ctx());  // the body runs on the run's main instance
  EXPECT_EQ(hook_table_call(kSkateControlAt, &args, &result), 1);
  port_set_context(before);
  // Without this the wrapper would stay in place for later calls to this address.
  hook_clear_override(kSkateControlAt);
  EXPECT_EQ(g_state_after_body, 0u) << "the body stood the player up";
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{143});
}

TEST_F(Pl00GroundControlTest, TheDashsControl) {
  struct test_case {
    const char* what;
    uint32_t param, held, pressed;
    uint32_t state, param_after, dir_after;
  };
  // The parameter gives the dash's direction, and the dash lasts only while that direction and
  // dash are both held. Direction alone turns it into a walk, and dash alone stands.
  const test_case cases[] = {
      {"forward dash held", 0, kBtnFwd | kBtnDash, 0, 1, 0, 9},
      {"back dash held", 1, kBtnBack | kBtnDash, 0, 1, 1, 9},
      {"forward alone: a walk", 0, kBtnFwd, 0, 2, 0, 0},
      {"back alone: a back walk", 1, kBtnBack, 0, 2, 0, 2},
      {"jump pressed", 0, kBtnFwd | kBtnDash | kBtnJump, kBtnJump, 7, 0, 9},
      {"dash alone: stand", 0, kBtnDash, 0, 0, 0, 9},
      {"nothing held: stand", 1, 0, 0, 0, 0, 9},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Direction 9 is no real direction, so it shows that only the change to a walk writes the
    // byte.
    put_state(1, 2, c.param, 9);
    pad(c.held, c.pressed);
    call(kControlDashAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(param(), c.param_after);
    EXPECT_EQ(peek8(kPl0 + 274), c.dir_after);
  }
}

TEST_F(Pl00GroundControlTest, AShotStartedInADashStandsAndARunningShotBlocksDashing) {
  slot_b_ready();
  put_state(1, 2, 0, 9);
  pad(kBtnFwd | kBtnDash | kBtnFireB);
  call(kControlDashAt, kPl0);
  // 130 lacks the 4 of a moving shot, which is why the dash has to end in state 0 in the same
  // call.
  EXPECT_EQ(peek8(kPl0 + 372), 130u) << "a standing shot of slot B";
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(peek16(kPl0 + 10), 0u);
  // The shot still runs next frame: no dash, stand.
  put_state(1, 2, 0, 9);
  pad(kBtnFwd | kBtnDash);
  call(kControlDashAt, kPl0);
  EXPECT_EQ(state(), 0u);
}

TEST_F(Pl00GroundControlTest, AnExamineHitKeepsTheDash) {
  // This undoes the constructor's setting, without which the search would not run.
  poke8(kCameraTransitionAt, 0xFF);
  // Facing +z, a 960-byte work 100 ahead with a box of half size 20.
  answer_import("rsin", [](const import_call&) { return 0u; });
  answer_import("rcos", [](const import_call&) { return uint32_t(-4096); });
  const uint32_t work = 0x8009F108, box = 0x80150000;
  const int32_t sides[6] = {-20, 20, -20, 20, -100, 100};
  for (uint32_t k = 0; k < 6; ++k) poke16(box + 2 * k, uint32_t(sides[k]));
  // The search needs three things of a work: a first byte that is not 0, the pointer to its box at
  // +16 and its position at +20.
  poke8(work, 3);
  poke32(work + 16, box);
  put_svector(work + 20, 0, 0, 100);
  put_state(1, 2, 0, 9);
  // Forward without dash would turn the dash into a walk, state 2. State 1 and sub-state 2
  // afterwards therefore show that a hit ends the routine before the movement buttons are handled.
  pad(kBtnExamine | kBtnFwd);
  call(kControlDashAt, kPl0);
  EXPECT_EQ(peek32(kPl0 + 388), work);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(sub(), 2u);
}

TEST_F(Pl00GroundControlTest, TheTurnsControl) {
  struct test_case {
    const char* what;
    uint32_t held, pressed, shot;
    uint32_t state, dir_after;
  };
  // A side walk is taken before forward, and a side step is taken even with a turn button held. A
  // running shot of 130 refuses the back walk and the side step, after which a held turn button
  // keeps turning and otherwise the player stands.
  const test_case cases[] = {
      {"turn held: turning on", kBtnTurn1, 0, 0, 4, 9},
      {"other turn held", kBtnTurn3, 0, 0, 4, 9},
      {"released: stand", 0, 0, 0, 0, 9},
      {"jump pressed", kBtnTurn1 | kBtnJump, kBtnJump, 0, 7, 9},
      {"side 1 walk", kBtnTurn1 | kBtnSide1, 0, 0, 2, 1},
      {"side 3 walk first of forward", kBtnSide3 | kBtnFwd, 0, 0, 2, 3},
      {"back walk", kBtnBack, 0, 0, 2, 2},
      {"forward dash", kBtnFwd | kBtnDash, 0, 0, 1, 9},
      {"side step", kBtnDash | kBtnStepA | kBtnTurn3, 0, 0, 6, 9},
      {"running shot: no back walk, turning on", kBtnBack | kBtnTurn1, 0, 130, 4, 9},
      {"running shot: no back walk, stand", kBtnBack, 0, 130, 0, 9},
      {"running shot: no side step, turning on", kBtnDash | kBtnStepA | kBtnTurn1, 0, 130, 4, 9},
  };
  // The free-moves byte stays 0, so the shot blocks walking and side steps while it allows
  // turning. This is what separates the last three cases.
  weapon(kWeaponOfB, 0, 0, 0, 1);  // a shot of slot B lets the player turn
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kPl0 + 372, c.shot);
    put_state(4, 3, 0, 9);
    pad(c.held, c.pressed);
    call(kControlTurnAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(peek8(kPl0 + 274), c.dir_after);
  }
  // A running shot that forbids turning stands at once.
  weapon(kWeaponOfB, 0, 0, 0, 0);
  poke8(kPl0 + 372, 130);
  put_state(4, 3, 0, 9);
  pad(kBtnTurn1);
  call(kControlTurnAt, kPl0);
  EXPECT_EQ(state(), 0u);
}

TEST_F(Pl00GroundControlTest, TheSideStepsControl) {
  struct test_case {
    const char* what;
    uint32_t held, pressed;
    uint32_t state, param;
  };
  // Stepping on needs dash and exactly one of the two side-step masks; both together cancel out.
  // The parameter 0x55 is kept only while the step goes on, and a dash out of it sets 0 for
  // forward or 1 for back.
  const test_case cases[] = {
      {"dash and one side-step mask: stepping on", kBtnDash | kBtnStepA, 0, 6, 0x55},
      {"dash and the other mask", kBtnDash | kBtnStepB, 0, 6, 0x55},
      {"dash and both masks: stand", kBtnDash | kBtnStepA | kBtnStepB, 0, 0, 0},
      {"one mask without dash: stand", kBtnStepA, 0, 0, 0},
      {"dash alone: stand", kBtnDash, 0, 0, 0},
      {"jump pressed", kBtnDash | kBtnStepA | kBtnJump, kBtnJump, 7, 0},
      {"forward dash", kBtnDash | kBtnFwd, 0, 1, 0},
      {"back dash", kBtnDash | kBtnBack, 0, 1, 1},
      {"back walk", kBtnBack | kBtnStepA, 0, 2, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_state(6, 4, 0x55, 9);
    pad(c.held, c.pressed);
    call(kControlSideStepAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(param(), c.param);
  }
}

TEST_F(Pl00GroundControlTest, TheEmptyControlRoutineChangesNothingAtItsTenAddresses) {
  for (uint32_t at : kControlNoneAt) {
    SCOPED_TRACE(at);
    put_state(11, 2, 1, 3);
    // With every button held and newly pressed, any reaction to the pad would show.
    pad(0xFFFF, 0xFFFF);
    // 1524 bytes is the distance from kPl0 to kPl1, so the comparison covers the whole work of
    // player 0.
    const std::vector<uint8_t> before = bytes(kPl0, 1524);
    EXPECT_EQ(call(at, kPl0), 0u);
    EXPECT_EQ(bytes(kPl0, 1524), before);
    // An unchanged work alone would not rule out outside calls, so both call records are checked
    // too.
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace

}  // namespace pl00_ground_control_test

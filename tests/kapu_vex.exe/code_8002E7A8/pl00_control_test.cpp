// The control step of standing and the transition tests: each test's
// condition and the state it enters, the input word rule, the skate count,
// the re-press latch and the order of the tests.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_control_test {

namespace {

using namespace kapu;
using port_test::kPl0;

// Sets the player's pad words and calls either one transition test or the whole control step, then
// reads the state that was entered. A transition test returns 1 and writes the state at +9 with
// its parameters, or returns 0 and leaves them alone; the control step runs the tests in a fixed
// order until one takes effect. State, skate count and latches stay in the player record between
// calls, so a test returns to standing before it tries another transition.
constexpr uint32_t kControlStepAt = 0x8003F5D8;

// One pad bit per mask, in the order +292 .. +320.
constexpr uint32_t kFwd = 0x0001, kBack = 0x0002, kTurn1 = 0x0004, kTurn3 = 0x0008;
constexpr uint32_t kSide1 = 0x0010, kSide3 = 0x0020, kStepA = 0x0040, kStepB = 0x0080;
// The masks follow their place in the table: kDash is bit 8, read from +308, and kJump bit 10,
// read from +312. The unnamed bits between have masks too, but no test here presses them.
constexpr uint32_t kDash = 0x0100, kJump = 0x0400, kFireB = 0x0800;
constexpr uint32_t kQuick = 0x2000, kAim = 0x4000;

class Pl00ControlTest : public port_test::Pl00Test {
 protected:
  Pl00ControlTest() {
    // Giving each action its own bit lets a test combine buttons freely without one mask matching
    // another's button.
    for (uint32_t k = 0; k < 15; ++k) poke16(kPl0 + 292 + 2 * k, 1u << k);
    poke8(0x800A3962, 0);  // a camera transition: no examine search
    answer_import("rand", [this](const port_test::import_call&) { return rand_value; });
  }
  // Held and pressed are set separately and neither follows from the other, so a button can be
  // held without counting as newly pressed.
  void pad(uint32_t held, uint32_t pressed) {
    pl().set(kPl00Held, held);
    pl().set(kPl00Pressed, pressed);
  }
  // The sub-parameter is a halfword over +10 and +11, so this also clears the release latch at
  // +11. Tests that need the latch set it afterwards.
  void stand() {
    pl().set(kPl00State, 0);
    pl().set(kPl00SubParam, 0);
  }
  uint32_t rand_value = 0;
};

TEST_F(Pl00ControlTest, EachTestsConditionAndTheStateItEnters) {
  struct test_case {
    const char* name;
    uint32_t at, param, held, pressed, event;
    uint32_t result, state, sub_param, quadrant;
  };
  // State 99, sub-parameter 0x0909 and quadrant 5 are the values placed beforehand, so a row
  // showing them expects no change. A sub-parameter of 0x0100 is 0 at +10 and 1 at +11. With param
  // 1 the side tests read newly pressed buttons, except during an event, when they read held ones.
  const test_case cases[] = {
      {"aim by button", 0x80040AEC, 0, kAim, 0, 0, 1, 14, 0, 5},
      {"no aim", 0x80040AEC, 0, kFwd, 0, 0, 0, 99, 0x0909, 5},
      {"jump pressed", 0x800406A8, 0, 0, kJump, 0, 1, 7, 0, 5},
      {"jump held only", 0x800406A8, 0, kJump, 0, 0, 0, 99, 0x0909, 5},
      {"walk jump", 0x800406DC, 0, 0, kJump, 0, 1, 8, 0, 5},
      {"walk forward", 0x80040380, 0, kFwd, 0, 0, 1, 2, 0, 0},
      {"forward with dash", 0x80040380, 0, kFwd | kDash, 0, 0, 0, 99, 0x0909, 5},
      {"side 1 held", 0x800403D4, 0, kSide1, 0, 0, 1, 2, 0, 1},
      {"side 1 pressed only, p set", 0x800403D4, 1, kSide1, 0, 0, 0, 99, 0x0909, 5},
      {"side 1 pressed, p set", 0x800403D4, 1, 0, kSide1, 0, 1, 2, 0, 1},
      {"side 1 in an event reads held", 0x800403D4, 1, kSide1, 0, 1, 1, 2, 0, 1},
      {"both sides", 0x800403D4, 0, kSide1 | kSide3, 0, 0, 0, 99, 0x0909, 5},
      {"side 3", 0x80040468, 0, kSide3, 0, 0, 1, 2, 0, 3},
      {"both sides for side 3", 0x80040468, 0, kSide1 | kSide3, 0, 0, 0, 99, 0x0909, 5},
      {"back", 0x800404FC, 0, kBack, 0, 0, 1, 2, 0, 2},
      {"back with dash", 0x800404FC, 0, kBack | kDash, 0, 0, 0, 99, 0x0909, 5},
      {"dash forward", 0x800402C4, 0, kFwd | kDash, 0, 0, 1, 1, 0, 5},
      {"dash back", 0x8004030C, 0, kBack | kDash, 0, 0, 1, 1, 0x0100, 5},
      {"side step", 0x80040630, 0, kDash | kStepB, 0, 0, 1, 6, 0, 5},
      {"side step without dash", 0x80040630, 0, kStepA, 0, 0, 0, 99, 0x0909, 5},
      {"turn", 0x800405F4, 0, kTurn3, 0, 0, 1, 4, 0, 5},
      {"quick turn", 0x80040B34, 0, kQuick, 0, 0, 1, 5, 0, 5},
      {"air side jump 0", 0x80040710, 0, kTurn1, 0, 0, 1, 9, 0x0000, 5},
      {"air side jump 1", 0x80040710, 0, kTurn3, 0, 0, 1, 9, 0x0100, 5},
      {"air side jump, both", 0x80040710, 0, kTurn1 | kTurn3, 0, 0, 0, 99, 0x0909, 5},
      {"side jump toward side 1", 0x80040764, 0, kSide1, kJump, 0, 1, 9, 0x0000, 5},
      {"side jump toward side 3", 0x80040764, 0, kTurn3, kJump, 0, 1, 9, 0x0100, 5},
      {"side jump, random even", 0x80040764, 0, 0, kJump, 0, 1, 9, 0x0100, 5},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.name);
    pl().set(kPl00State, 99);
    pl().set(kPl00SubParam, 0x0909);
    // Walking uses quadrants 0 to 3, so 5 shows whether the quadrant was written at all.
    pl().set(kPl00Quadrant, 5);
    pl().set(kPl00ReqQuadrant, 0);
    pl().set(kPl00FaceCells, 0x0303);
    poke8(0x800C4C48, c.event);
    pad(c.held, c.pressed);
    EXPECT_EQ(call(c.at, kPl0, c.param), c.result);
    EXPECT_EQ(peek8(kPl0 + 9), c.state);
    EXPECT_EQ(peek16(kPl0 + 10), c.sub_param);
    EXPECT_EQ(peek8(kPl0 + 274), c.quadrant);
    if (c.state == 2) {
      // Entering the walk moves the previous quadrant, the 5 placed above, to +275.
      EXPECT_EQ(peek8(kPl0 + 275), 5u);
    }
    if (c.at == 0x80040764) {
      EXPECT_EQ(peek16(kPl0 + 360), 0u);
    }
  }
}

// Forward and a fresh jump would each enter another state, but the aim state 14 is taken first,
// and the skate count falls from 5 to 0.
TEST_F(Pl00ControlTest, AimModeOneWinsOverEverything) {
  poke8(0x800C1B93, 1);
  pad(kFwd | kJump, kJump);
  pl().set(kPl00SkateCount, 5);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 14u);
  EXPECT_EQ(peek8(kPl0 + 1098), 0u);
}

TEST_F(Pl00ControlTest, SkatingStartsOnTheNinthFrameAndAJumpRestartsTheCount) {
  pl().set(kPl00AbilityU, 2);
  pad(kDash, 0);
  // Holding dash adds one to the count per step. Eight steps leave the player standing; the ninth
  // reaches 9 and enters state 3.
  for (int frame = 1; frame <= 8; ++frame) {
    call(kControlStepAt, kPl0);
    ASSERT_EQ(peek8(kPl0 + 9), 0u) << frame;
    EXPECT_EQ(peek8(kPl0 + 1098), uint32_t(frame));
  }
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 3u);
  EXPECT_EQ(peek8(kPl0 + 1098), 9u);

  stand();
  // The count outlives the state change, so it must be cleared by hand along with the state.
  pl().set(kPl00SkateCount, 0);
  for (int frame = 1; frame <= 4; ++frame) call(kControlStepAt, kPl0);
  pad(kDash | kJump, kJump);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 7u);
  EXPECT_EQ(peek8(kPl0 + 1098), 0u);
  stand();
  pad(kDash, 0);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 1098), 1u);

  // Without the skating ability, or blocked, the count never starts skating.
  pl().set(kPl00AbilityU, 1);
  call(kControlStepAt, kPl0);
  // With ability 1 the count drops back to 0, although dash is still held.
  EXPECT_EQ(peek8(kPl0 + 1098), 0u);
  pl().set(kPl00AbilityU, 2);
  pl().set(kPl00SkateBlocked, 1);
  pl().set(kPl00SkateCount, 20);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  // The block stops the change of state but not the counting: 20 becomes 21, well past 9, and the
  // player still stands.
  EXPECT_EQ(peek8(kPl0 + 1098), 21u);
}

TEST_F(Pl00ControlTest, ALatchedFireRequestSkipsTheEarlySkatePath) {
  pl().set(kPl00AbilityU, 2);
  // One more dash frame would normally make 9 and start skating. With the latch set the count ends
  // at 1 instead, and the byte at +374 is cleared even though nothing fires.
  pl().set(kPl00SkateCount, 8);
  pl().set(kPl00FireLatch, 1);
  pl().set(kPl00WeaponA, 1);
  port_test::Pl00Test::energy(kPl0, 1, 0);  // no energy: nothing fires
  pad(kDash, 0);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(peek8(kPl0 + 1098), 1u);
  EXPECT_EQ(peek8(kPl0 + 374), 0u);
}

TEST_F(Pl00ControlTest, TheReleaseLatchHoldsWalkingUntilADirectionIsPressed) {
  // The parameter at +11 is the latch: while it is 1, holding forward is not enough, and the byte
  // stays 1 until a fresh press starts the walk.
  pl().set(kPl00Param, 1);
  pad(kFwd, 0);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(peek8(kPl0 + 11), 1u);
  pad(kFwd, kFwd);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 2u);
  EXPECT_EQ(peek8(kPl0 + 274), 0u);

  // With the latch set, the dash back reads newly pressed buttons only, but
  // the held ones during an event.
  stand();
  pl().set(kPl00Param, 1);
  // Only dash is newly pressed, so back does not count until the event flag makes the test read
  // the held buttons.
  pad(kBack | kDash, kDash);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  poke8(0x800C4C48, 1);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 1u);
  // This 1 marks the dash as a backward one, the high byte of the 0x0100 that the transition
  // writes.
  EXPECT_EQ(peek8(kPl0 + 11), 1u);
}

TEST_F(Pl00ControlTest, TheOrderOfTheTests) {
  struct test_case {
    const char* what;
    uint32_t held, pressed, state;
  };
  // Rows with several buttons show which test wins; a single direction shows that the tests before
  // it decline. In the fifth row the two sides cancel each other, which leaves the turn.
  const test_case cases[] = {
      {"jump before walking", kFwd | kJump, kJump, 7},
      {"walking before the dash", kFwd, 0, 2},
      {"dash forward before the side step", kFwd | kDash | kStepA, 0, 1},
      {"a turn when nothing else", kTurn1, 0, 4},
      {"both sides: a turn only", kSide1 | kSide3 | kTurn3, 0, 4},
      {"both sides alone: nothing", kSide1 | kSide3, 0, 0},
  };
  for (const test_case& c : cases) {
    stand();
    pad(c.held, c.pressed);
    call(kControlStepAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 9), c.state) << c.what;
  }
}

TEST_F(Pl00ControlTest, ARunningShotBlocksMovesAndTurns) {
  // Weapon 1 in slot A: neither free to move nor to turn.
  pl().set(kPl00WeaponA, 1);
  // The last two arguments say whether the weapon leaves the player free to move and free to turn.
  // The same buttons are used throughout, so the result changes with these two alone.
  weapon(1, 0, 0, 0, 0);
  pl().set(kPl00Shot, 65);
  pad(kFwd | kTurn1 | kJump, kJump);
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  weapon(1, 0, 0, 0, 1);  // free to turn
  call(kControlStepAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 4u);
  // A shot of a weapon free to move lets the player jump.
  stand();
  weapon(1, 0, 0, 1, 1);
  call(kControlStepAt, kPl0);
  // With both freedoms given, the jump comes before the turn that won a moment ago.
  EXPECT_EQ(peek8(kPl0 + 9), 7u);
}

}  // namespace

}  // namespace pl00_control_test

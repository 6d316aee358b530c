// The control routines of the ground states: the dash, the walk in its four
// directions (latching a fire press when walking back, the quick turn only
// outside aim mode, a stopping sub-state that is never lowered), the
// skates' release in their first three steps, turning, side steps, and the
// empty routine at its ten addresses.
#include <gtest/gtest.h>

#include <vector>

#include "port/core/binding/hooks.h"
#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace {

using namespace kapu;
using port_test::kPl0;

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
constexpr uint32_t kSoundQueue = 0x800BE4F8;
constexpr uint32_t kSoundWritePtr = 0x80098938;

// One pad bit per mask, in the order +292 .. +320.
constexpr uint32_t kFwd = 0x0001, kBack = 0x0002, kTurn1 = 0x0004, kTurn3 = 0x0008;
constexpr uint32_t kSide1 = 0x0010, kSide3 = 0x0020, kStepA = 0x0040, kStepB = 0x0080;
constexpr uint32_t kDash = 0x0100, kExamine = 0x0200, kJump = 0x0400, kFireB = 0x0800;
constexpr uint32_t kFireA = 0x1000;

constexpr uint32_t kWeaponOfA = 1, kWeaponOfB = 2;

class Pl00GroundControlTest : public port_test::Pl00Test {
 protected:
  Pl00GroundControlTest() {
    for (uint32_t k = 0; k < 15; ++k) poke16(kPl0 + 292 + 2 * k, 1u << k);
    poke8(kCameraTransitionAt, 0);  // a camera transition: no examine search
    poke32(kSoundWritePtr, kSoundQueue);
    pl().set(kPl00WeaponA, kWeaponOfA);
    pl().set(kPl00WeaponB, kWeaponOfB);
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
  }
  void pad(uint32_t held, uint32_t pressed = 0) {
    pl().set(kPl00Held, held);
    pl().set(kPl00Pressed, pressed);
  }
  // State, sub-state and parameter, and the walk direction.
  void put_state(uint32_t state, uint32_t sub, uint32_t param = 0, uint32_t dir = 0) {
    poke8(kPl0 + 9, state);
    poke8(kPl0 + 10, sub);
    poke8(kPl0 + 11, param);
    poke8(kPl0 + 274, dir);
  }
  uint32_t state() { return peek8(kPl0 + 9); }
  uint32_t sub() { return peek8(kPl0 + 10); }
  uint32_t param() { return peek8(kPl0 + 11); }
  std::vector<int32_t> sounds() {
    std::vector<int32_t> out;
    for (uint32_t at = kSoundQueue; at < peek32(kSoundWritePtr); at += 20) out.push_back(peek_s16(at + 2));
    return out;
  }
  // A running shot with its follow-up window and enable bits, to see the
  // shot switched off (+372, +375 and bit 0 of +373 cleared; the upper
  // body takes animation 33 and frame 7 of the whole body).
  void running_shot() {
    poke8(kPl0 + 372, 65);
    poke8(kPl0 + 375, 2);
    poke8(kPl0 + 373, 7);
    poke8(kPl0 + 172, 33);
    poke8(kPl0 + 164, 7);
  }
  bool shot_switched_off() {
    return peek8(kPl0 + 372) == 0 && peek8(kPl0 + 375) == 0 && peek8(kPl0 + 373) == 6 &&
           peek8(kPl0 + 260) == 33 && peek8(kPl0 + 256) == 7;
  }
  // A slot-B weapon that may fire while moving, with energy and shots
  // allowed: a fire request of slot B starts a shot.
  void slot_b_ready() {
    weapon(kWeaponOfB, 0, 1, 1, 1);
    energy(kPl0, kWeaponOfB, 10);
    poke8(kPl0 + 373, 5);
  }
};

TEST_F(Pl00GroundControlTest, WalkingBackLatchesAFirePressAndStops) {
  struct test_case {
    const char* what;
    uint32_t held, pressed;
    uint32_t latch;
  };
  const test_case cases[] = {
      {"slot A pressed", kBack | kFireA, kFireA, 1},
      {"slot B pressed", kBack | kFireB, kFireB, 2},
      {"both pressed: slot B", kBack | kFireA | kFireB, kFireA | kFireB, 2},
      {"slot A pressed with the back mask released", kFireA, kFireA, 1},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    slot_b_ready();
    put_state(2, 1, 0, 2);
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
  pad(kBack | kFireA);
  call(kControlWalkAt, kPl0);
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(peek8(kPl0 + 374), 0u);
}

TEST_F(Pl00GroundControlTest, AWeaponThatCannotFireMovingStopsASideWalk) {
  for (uint32_t dir : {1u, 3u}) {
    const uint32_t own = dir == 1 ? kSide1 : kSide3;
    SCOPED_TRACE(dir);
    weapon(kWeaponOfA, 0, 0, 0, 0);
    put_state(2, 1, 0, dir);
    pad(own | kFireA);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), 5u);
    // A weapon that may fire while moving keeps the walk going.
    weapon(kWeaponOfA, 0, 1, 0, 0);
    put_state(2, 1, 0, dir);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(sub(), 1u);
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
  const test_case cases[] = {
      {"side 1, aim off", 1, kSide1 | kDash, 0, 5, 0, true},
      {"side 1, aim mode 1", 1, kSide1 | kDash, 1, 2, 5, false},
      {"side 1, aim mode 2", 1, kSide1 | kDash, 2, 2, 5, false},
      {"side 3, aim off", 3, kSide3 | kDash, 0, 5, 0, true},
      {"side 3, aim mode 2", 3, kSide3 | kDash, 2, 2, 5, false},
      {"side 1 with its mask released", 1, kFwd | kDash, 0, 2, 5, false},
      {"back, aim off", 2, kBack | kDash, 0, 5, 0, true},
      {"back, aim mode 1", 2, kBack | kDash, 1, 2, 5, false},
      {"back, aim mode 2", 2, kBack | kDash, 2, 2, 5, false},
      {"back with its mask released", 2, kFwd | kDash, 0, 2, 5, false},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kAimModeAt, c.aim_mode);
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
  const test_case cases[] = {
      {"direction 7 stops at once", 7, kFwd, 0, 5},
      {"direction 4 from sub-state 4", 4, 0, 4, 5},
      {"direction 200 past stopping", 200, 0, 6, 6},
      {"side 1 released", 1, 0, 3, 5},
      {"side 1 released past stopping", 1, 0, 7, 7},
      {"both sides held", 3, kSide1 | kSide3, 2, 5},
      {"both sides held past stopping", 3, kSide1 | kSide3, 9, 9},
      {"back released", 2, 0, 1, 5},
      {"back released past stopping", 2, 0, 6, 6},
      {"a quick turn past stopping", 1, kSide1 | kDash, 6, 6},
      {"a back quick turn at stopping", 2, kBack | kDash, 5, 5},
      {"back, fire pressed past stopping", 2, kFireA, 8, 8},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_state(2, c.sub_before, 0x33, c.dir);
    pad(c.held, c.held & kFireA);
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
  const test_case cases[] = {
      {"forward held: walking on", 0, kFwd, 0, 2, 3, 0x44, 0},
      {"forward with dash: a dash", 0, kFwd | kDash, 0, 1, 0, 0, 0},
      {"forward, back held: a back walk", 0, kFwd | kBack, 0, 2, 0, 0, 2},
      {"forward, back and dash: a back dash", 0, kBack | kDash, 0, 1, 0, 1, 0},
      {"forward, jump pressed", 0, kFwd | kJump, kJump, 8, 0, 0, 0},
      {"side 1 held: walking on", 1, kSide1, 0, 2, 3, 0x44, 1},
      {"side 1 to forward", 1, kSide1 | kFwd, 0, 2, 0, 0, 0},
      {"side 1 to back", 1, kSide1 | kBack, 0, 2, 0, 0, 2},
      {"side 1 to side 3", 1, kSide3, 0, 2, 0, 0, 3},
      {"side 1, only a fire mask held", 1, kFireB, 0, 2, 5, 0x44, 1},
      {"side 1, jump pressed", 1, kSide1 | kJump, kJump, 8, 0, 0, 1},
      {"side 3 to side 1", 3, kSide1, 0, 2, 0, 0, 1},
      {"side 3 to back", 3, kBack | kSide3, 0, 2, 0, 0, 2},
      {"side 1: back before side 3", 1, kSide3 | kBack, 0, 2, 0, 0, 2},
      {"side 3: side 1 before back", 3, kSide1 | kBack, 0, 2, 0, 0, 1},
      {"back held: walking on", 2, kBack, 0, 2, 3, 0x44, 2},
      {"back to forward", 2, kFwd, 0, 2, 0, 0, 0},
      {"back to side 3", 2, kSide3, 0, 2, 0, 0, 3},
      {"back, jump pressed", 2, kBack | kJump, kJump, 8, 0, 0, 2},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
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
  for (uint32_t held : {0u, kStepA, kJump}) {
    SCOPED_TRACE(held);
    running_shot();
    put_state(2, 3, 0x44, 0);
    pad(held);
    call(kControlWalkAt, kPl0);
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(peek16(kPl0 + 10), 0u);
    EXPECT_TRUE(shot_switched_off());
  }
}

TEST_F(Pl00GroundControlTest, ASideWalkFiresAMovingShot) {
  slot_b_ready();
  put_state(2, 3, 0, 1);
  pad(kSide1 | kFireB);
  call(kControlWalkAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 372), 134u);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(sub(), 3u);
}

TEST_F(Pl00GroundControlTest, SkatesStopOnAReleaseInTheirFirstThreeSteps) {
  struct test_case {
    const char* what;
    uint32_t sub, held, pressed;
    uint32_t state, count;
    std::vector<int32_t> sounds;
  };
  const test_case cases[] = {
      {"released at 0", 0, 0, 0, 0, 0, {143}},
      {"released at 2", 2, kFwd, 0, 0, 0, {143}},
      {"released at 1 with jump pressed", 1, kJump, kJump, 7, 0, {143}},
      {"released at 3", 3, 0, 0, 3, 12, {}},
      {"released at 4 with jump pressed", 4, kJump, kJump, 3, 12, {}},
      {"held at 0", 0, kDash, 0, 3, 12, {}},
      {"held at 2 with jump pressed", 2, kDash | kJump, kJump, 3, 12, {}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(kSoundWritePtr, kSoundQueue);
    put_state(3, c.sub, 0x21);
    pl().set(kPl00SkateCount, 12);
    pad(c.held, c.pressed);
    call(kSkateControlAt, kPl0);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(peek8(kPl0 + 1098), c.count);
    EXPECT_EQ(sounds(), c.sounds);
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
uint32_t g_state_after_body;
uint32_t wrap_skate_control(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  uint32_t r = g_skate_body(a0, a1, a2, a3);
  g_state_after_body = port::load_u8(port_main_instance(), 0x800B51B9);
  return r;
}

TEST_F(Pl00GroundControlTest, TheSkatingControlIsReachedThroughTheHookTable) {
  EXPECT_EQ(m()->def->table.find(kSkateControlAt), nullptr) << "it stays out of the dispatch";
  put_state(3, 1, 0);
  pad(0);
  g_skate_body = hook_set_override(kSkateControlAt, wrap_skate_control);
  ASSERT_NE(g_skate_body, nullptr);
  g_state_after_body = 99;
  port_args args;
  args.w[0] = kPl0;
  uint32_t result = 7;
  port_context* before = port_context_get();
  port_set_context(ctx());  // the body runs on the run's main instance
  EXPECT_EQ(hook_table_call(kSkateControlAt, &args, &result), 1);
  port_set_context(before);
  hook_clear_override(kSkateControlAt);
  EXPECT_EQ(g_state_after_body, 0u) << "the body stood the player up";
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(sounds(), std::vector<int32_t>{143});
}

TEST_F(Pl00GroundControlTest, TheDashsControl) {
  struct test_case {
    const char* what;
    uint32_t param, held, pressed;
    uint32_t state, param_after, dir_after;
  };
  const test_case cases[] = {
      {"forward dash held", 0, kFwd | kDash, 0, 1, 0, 9},
      {"back dash held", 1, kBack | kDash, 0, 1, 1, 9},
      {"forward alone: a walk", 0, kFwd, 0, 2, 0, 0},
      {"back alone: a back walk", 1, kBack, 0, 2, 0, 2},
      {"jump pressed", 0, kFwd | kDash | kJump, kJump, 7, 0, 9},
      {"dash alone: stand", 0, kDash, 0, 0, 0, 9},
      {"nothing held: stand", 1, 0, 0, 0, 0, 9},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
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
  pad(kFwd | kDash | kFireB);
  call(kControlDashAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 372), 130u) << "a standing shot of slot B";
  EXPECT_EQ(state(), 0u);
  EXPECT_EQ(peek16(kPl0 + 10), 0u);
  // The shot still runs next frame: no dash, stand.
  put_state(1, 2, 0, 9);
  pad(kFwd | kDash);
  call(kControlDashAt, kPl0);
  EXPECT_EQ(state(), 0u);
}

TEST_F(Pl00GroundControlTest, AnExamineHitKeepsTheDash) {
  poke8(kCameraTransitionAt, 0xFF);
  // Facing +z, a 960-byte work 100 ahead with a box of half size 20.
  answer_import("rsin", [](const port_test::import_call&) { return 0u; });
  answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-4096); });
  const uint32_t work = 0x8009F108, box = 0x80150000;
  const int32_t sides[6] = {-20, 20, -20, 20, -100, 100};
  for (uint32_t k = 0; k < 6; ++k) poke16(box + 2 * k, uint32_t(sides[k]));
  poke8(work, 3);
  poke32(work + 16, box);
  put_svector(work + 20, 0, 0, 100);
  put_state(1, 2, 0, 9);
  pad(kExamine | kFwd);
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
  const test_case cases[] = {
      {"turn held: turning on", kTurn1, 0, 0, 4, 9},
      {"other turn held", kTurn3, 0, 0, 4, 9},
      {"released: stand", 0, 0, 0, 0, 9},
      {"jump pressed", kTurn1 | kJump, kJump, 0, 7, 9},
      {"side 1 walk", kTurn1 | kSide1, 0, 0, 2, 1},
      {"side 3 walk first of forward", kSide3 | kFwd, 0, 0, 2, 3},
      {"back walk", kBack, 0, 0, 2, 2},
      {"forward dash", kFwd | kDash, 0, 0, 1, 9},
      {"side step", kDash | kStepA | kTurn3, 0, 0, 6, 9},
      {"running shot: no back walk, turning on", kBack | kTurn1, 0, 130, 4, 9},
      {"running shot: no back walk, stand", kBack, 0, 130, 0, 9},
      {"running shot: no side step, turning on", kDash | kStepA | kTurn1, 0, 130, 4, 9},
  };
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
  pad(kTurn1);
  call(kControlTurnAt, kPl0);
  EXPECT_EQ(state(), 0u);
}

TEST_F(Pl00GroundControlTest, TheSideStepsControl) {
  struct test_case {
    const char* what;
    uint32_t held, pressed;
    uint32_t state, param;
  };
  const test_case cases[] = {
      {"dash and one side-step mask: stepping on", kDash | kStepA, 0, 6, 0x55},
      {"dash and the other mask", kDash | kStepB, 0, 6, 0x55},
      {"dash and both masks: stand", kDash | kStepA | kStepB, 0, 0, 0},
      {"one mask without dash: stand", kStepA, 0, 0, 0},
      {"dash alone: stand", kDash, 0, 0, 0},
      {"jump pressed", kDash | kStepA | kJump, kJump, 7, 0},
      {"forward dash", kDash | kFwd, 0, 1, 0},
      {"back dash", kDash | kBack, 0, 1, 1},
      {"back walk", kBack | kStepA, 0, 2, 0},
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
    pad(0xFFFF, 0xFFFF);
    const std::vector<uint8_t> before = bytes(kPl0, 1524);
    EXPECT_EQ(call(at, kPl0), 0u);
    EXPECT_EQ(bytes(kPl0, 1524), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace

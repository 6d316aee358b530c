// The aim state: its control routine, the automatic aim (turn and pitch
// toward the target), the aim by hand (pitch and turn by the pad) and the
// rule that picks between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_states_fixture.h"

namespace pl00_aim_test {

namespace {

using namespace kapu;
using port_test::kPl0;

constexpr uint32_t kControlAimAt = 0x80040224;
constexpr uint32_t kAimActAt = 0x8003EEC0;
constexpr uint32_t kAimManualAt = 0x8003F224;
constexpr uint32_t kAimTurnAt = 0x8003F188;
constexpr uint32_t kPitchByPadAt = 0x80041EF4;
constexpr uint32_t kPitchStepAt = 0x80041F54;
constexpr uint32_t kTurnByPadAt = 0x80042094;

constexpr uint32_t kAimModeAt = 0x800C1B93;
constexpr uint32_t kAutoOffAt = 0x800C1B66;
constexpr uint32_t kPitchSwapAt = 0x800C1B65;
constexpr uint32_t kTargetWordAt = 0x80097D08;
constexpr uint32_t kHudShownAt = 0x80098B18;
constexpr uint32_t kCamera = 0x800A3958;
constexpr uint32_t kTarget = 0x80160000;

// The fixture's pad bits of the masks.
constexpr uint32_t kForward = port_test::kBtnFwd, kBack = port_test::kBtnBack;
constexpr uint32_t kTurn1 = port_test::kBtnTurn1, kTurn3 = port_test::kBtnTurn3;
constexpr uint32_t kSide1 = port_test::kBtnSide1, kSide3 = port_test::kBtnSide3;
constexpr uint32_t kFireA = 0x1000, kQuick = 0x2000, kAim = 0x4000;  // +316, +318, +320

class Pl00AimTest : public port_test::Pl00StatesTest {
 protected:
  Pl00AimTest() {
    pl().set(kPl00SubState, 1);
    pl().set(kPl00AnimRun, 99);
    // In the alternate view the camera takes the look pitch as it is (+20).
    poke8(kCamera + 6, 1);
    // The target lies straight along +z from the player, 7 lower: the
    // heading asks the arctangent of (0, 100), the pitch of (100, 7).
    put_pos(kPl0 + 20, 0, 0, 0);
    put_pos(kTarget + 20, 0, 7, 100);
    answer_import("ratan2", [this](const port_test::import_call& c) {
      return c.args[0] == 0 ? heading_answer_ : pitch_answer_;
    });
  }
  // The automatic aim sees a target at this heading and pitch (less 3072).
  void target_at(int32_t heading, int32_t pitch) {
    poke32(kTargetWordAt, kTarget);
    poke8(kHudShownAt, 0x02);
    heading_answer_ = uint32_t(heading - 2048);
    pitch_answer_ = uint32_t(-(pitch + 3072));
  }
  int32_t camera_pitch() { return int32_t(peek32(kCamera + 20)); }

  uint32_t heading_answer_ = 0, pitch_answer_ = 0;
};

// ---- control ----------------------------------------------------------------------

TEST_F(Pl00AimTest, TheControlLeavesForStandingOnlyWhenTheAimMaskIsLetGo) {
  struct test_case {
    uint32_t aim_mode, held;
    bool leaves;
  };
  const test_case cases[] = {
      {0, kAim, false}, {0, 0, true}, {1, 0, false}, {1, kForward, false}, {2, kAim | kBack, false},
      {2, kBack, true},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aim mode " << c.aim_mode << " held " << c.held);
    poke8(kAimModeAt, c.aim_mode);
    pad(c.held);
    pl().set(kPl00State, 14);
    pl().set(kPl00SubParam, 0x0201);
    pl().set(kPl00AimPitch, 300);
    poke32(kCamera + 20, 7);
    poke32(kCamera + 12, 9);
    // A running shot: the fire request only clears the latch.
    pl().set(kPl00Shot, 65);
    pl().set(kPl00FireLatch, 1);
    call(kControlAimAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 374), 0u) << "the fire request ran";
    EXPECT_EQ(peek8(kPl0 + 9), c.leaves ? 0u : 14u);
    EXPECT_EQ(peek16(kPl0 + 10), c.leaves ? 0u : 0x0201u);
    EXPECT_EQ(peek_s16(kPl0 + 264), c.leaves ? 0 : 300);
    // Leaving toggles the camera back: the normal view's pitch 48, distance 512.
    EXPECT_EQ(peek32(kCamera + 20), c.leaves ? 48u : 7u);
    EXPECT_EQ(peek32(kCamera + 12), c.leaves ? 512u : 9u);
  }
}

TEST_F(Pl00AimTest, WhoAims) {
  struct test_case {
    uint32_t auto_off, aim_mode, held, by_hand;
  };
  const test_case cases[] = {
      {1, 0, 0, 1},     {1, 2, kAim, 1},  {0, 0, 0, 0},     {0, 0, kQuick, 1},
      {0, 1, 0, 1},     {0, 1, kAim, 0},  {0, 1, kQuick, 1}, {0, 2, kQuick, 0},
      {0, 3, kAim, 0},
  };
  for (const test_case& c : cases) {
    poke8(kAutoOffAt, c.auto_off);
    poke8(kAimModeAt, c.aim_mode);
    pad(c.held);
    EXPECT_EQ(call(kAimManualAt, kPl0), c.by_hand)
        << "off " << c.auto_off << " mode " << c.aim_mode << " held " << c.held;
  }
}

// ---- the action: entry and automatic aim --------------------------------------------

TEST_F(Pl00AimTest, EnteringClearsSpeedsPitchAndTargetHeading) {
  pl().set(kPl00SubState, 0);
  pl().set(kPl00SubParam, 0);
  put_words(kPl0 + 264, {0x01230456, 0x00200010});
  put_words(kPl0 + 68, {0x00300040, 0x7777});
  // No target: the aim by hand, with nothing held.
  call(kAimActAt, kPl0);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  EXPECT_EQ(peek32(kPl0 + 264), 0u);
  EXPECT_EQ(peek16(kPl0 + 268), 0u);
  EXPECT_EQ(peek16(kPl0 + 270), 0u);
  EXPECT_EQ(peek32(kPl0 + 68), 0u);
  EXPECT_EQ(peek16(kPl0 + 72), 0u);
  EXPECT_EQ(camera_pitch(), 0);
  // Entered already: nothing is cleared but the automatic pitch speed.
  put_words(kPl0 + 68, {0x00300040, 0x7777});
  call(kAimActAt, kPl0);
  EXPECT_EQ(peek32(kPl0 + 68), 0x00300040u);
}

TEST_F(Pl00AimTest, TheAutomaticAimTurnsTowardTheTargetAndSnapsWithin127) {
  struct test_case {
    int32_t heading, target;
    uint32_t shot;
    bool fire_held;
    int32_t heading_after, turn;
    uint32_t anim;
  };
  const test_case cases[] = {
      {1000, 1127, 0, false, 1127, 0, 0},       // 127 short: snaps
      {1000, 873, 0, false, 873, 0, 0},
      {1000, 1000, 0, false, 1000, 0, 0},
      {1000, 1128, 0, false, 1128, 128, 13},    // 128 short: a turn step of 128
      {1000, 872, 0, false, 872, -128, 13},
      {100, 4000, 0, false, -28, -128, 13},     // across 0: the short way, left unwrapped
      {4000, 100, 0, false, 4128, 128, 13},
      {1000, 2000, 65, false, 1128, 128, 99},   // a running shot: no animation
      {1000, 2000, 65, true, 1000, 0, 99},      // and a held fire button that stops walking
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " toward " << c.target << " shot " << c.shot);
    target_at(c.target, 0);
    pl().set(kPl00Heading, uint32_t(c.heading));
    pl().set(kPlTurnStep, 0);
    pl().set(kPl00AnimReq, 99);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00WeaponA, 1);
    weapon(1, 0, 0, 1, 1);
    pad(c.fire_held ? kFireA : 0);
    call(kAimActAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 266), c.target);
    EXPECT_EQ(peek_s16(kPl0 + 86), c.heading_after);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
    EXPECT_EQ(peek8(kPl0 + 172), c.anim);
  }
}

TEST_F(Pl00AimTest, TheAimTurnOnItsOwn) {
  // Called directly with a difference, the flag choosing the animation.
  poke16(kPl0 + 266, 500);
  pl().set(kPl00Heading, 3000);
  pl().set(kPl00AnimReq, 99);
  call(kAimTurnAt, kPl0, uint32_t(-127), 1);
  EXPECT_EQ(peek_s16(kPl0 + 86), 500);
  EXPECT_EQ(peek8(kPl0 + 172), 0u);
  pl().set(kPl00AnimReq, 99);
  call(kAimTurnAt, kPl0, 0, 0);
  EXPECT_EQ(peek8(kPl0 + 172), 99u);
  call(kAimTurnAt, kPl0, uint32_t(-200), 0);
  EXPECT_EQ(peek_s16(kPl0 + 86), 628);
  EXPECT_EQ(peek8(kPl0 + 172), 99u);
}

TEST_F(Pl00AimTest, TheAutomaticPitchSpeedsUpSnapsAndResetsOnReversal) {
  target_at(0, 100);
  pl().set(kPl00Heading, 0);
  // Speeds 4, 8, ... while the remaining difference is larger, then a snap.
  const int32_t pitches[] = {4, 12, 24, 40, 60, 84, 100, 100};
  const int32_t speeds[] = {4, 8, 12, 16, 20, 24, 28, 0};
  for (uint32_t i = 0; i < 8; ++i) {
    call(kAimActAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 264), pitches[i]) << "frame " << i;
    EXPECT_EQ(peek_s16(kPl0 + 270), speeds[i]) << "frame " << i;
    EXPECT_EQ(camera_pitch(), pitches[i]) << "frame " << i;
  }
  // The target drops below: the first frame only stops, then speeds of -4, -8 ...
  poke16(kPl0 + 270, uint32_t(40));
  target_at(0, 50);
  call(kAimActAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 270), 0);
  EXPECT_EQ(peek_s16(kPl0 + 264), 100);
  call(kAimActAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 270), -4);
  EXPECT_EQ(peek_s16(kPl0 + 264), 96);
  call(kAimActAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 264), 88);
}

TEST_F(Pl00AimTest, TheAutomaticPitchTopsOutAt64AndStaysWithin448) {
  for (int32_t sign : {1, -1}) {
    SCOPED_TRACE(sign);
    target_at(0, 1000 * sign);
    pl().set(kPl00AimPitch, 0);
    poke16(kPl0 + 270, uint32_t(0));
    for (int32_t k = 1; k <= 20; ++k) {
      call(kAimActAt, kPl0);
      EXPECT_EQ(peek_s16(kPl0 + 270), sign * std::min(4 * k, 64)) << "frame " << k;
      EXPECT_EQ(peek_s16(kPl0 + 264), sign * std::min(2 * k * (k + 1), 448)) << "frame " << k;
    }
    EXPECT_EQ(camera_pitch(), 448 * sign);
  }
}

// ---- the action: aim by hand -----------------------------------------------------------

TEST_F(Pl00AimTest, PitchByHandSpeedsUpToItsMaximumAndStaysWithin512) {
  // Aim mode 0 with the quick-turn mask held: by hand, also with a target.
  target_at(0, 0);
  struct test_case {
    uint32_t swap, held;
    int32_t sign;
  };
  const test_case cases[] = {{0, kForward, 1}, {0, kBack, -1}, {1, kBack, 1}, {1, kForward, -1}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "swap " << c.swap << " held " << c.held);
    poke8(kPitchSwapAt, c.swap);
    pad(c.held | kQuick);
    pl().set(kPl00AimPitch, 0);
    poke16(kPl0 + 268, uint32_t(uint32_t(-20 * c.sign)));  // moving the other way
    poke16(kPl0 + 270, uint32_t(9));
    call(kAimActAt, kPl0);
    EXPECT_EQ(peek_s16(kPl0 + 268), 0) << "a reversal first stops";
    EXPECT_EQ(peek_s16(kPl0 + 270), 0);
    int32_t pitch = 0;
    for (int32_t k = 1; k <= 40; ++k) {
      call(kAimActAt, kPl0);
      int32_t s = std::min(2 * k, 64);
      pitch = std::min(pitch + s, 512);
      EXPECT_EQ(peek_s16(kPl0 + 268), c.sign * s) << "frame " << k;
      EXPECT_EQ(peek_s16(kPl0 + 264), c.sign * pitch) << "frame " << k;
    }
    EXPECT_EQ(camera_pitch(), 512 * c.sign);
  }
  // Neither held: the speed stops, the pitch stays.
  pad(kQuick);
  call(kAimActAt, kPl0);
  EXPECT_EQ(peek_s16(kPl0 + 268), 0);
  EXPECT_EQ(peek_s16(kPl0 + 264), -512);
}

TEST_F(Pl00AimTest, ThePitchStepTakesItsRatesAndUpMask) {
  pad(kTurn1);
  poke16(kPl0 + 268, uint32_t(5));
  pl().set(kPl00AimPitch, 100);
  call(kPitchStepAt, kPl0, 3, 7, kTurn1);
  EXPECT_EQ(peek_s16(kPl0 + 268), 7);
  EXPECT_EQ(peek_s16(kPl0 + 264), 107);
  call(kPitchStepAt, kPl0, 3, 7, kTurn3);
  EXPECT_EQ(peek_s16(kPl0 + 268), 0);
  call(kPitchStepAt, kPl0, 3, 7, kTurn3);
  EXPECT_EQ(peek_s16(kPl0 + 268), -3);
  EXPECT_EQ(peek_s16(kPl0 + 264), 104);
  // By pad with its own rates.
  pad(kForward);
  call(kPitchByPadAt, kPl0, 10, 15);
  EXPECT_EQ(peek_s16(kPl0 + 268), 0);
  call(kPitchByPadAt, kPl0, 10, 15);
  EXPECT_EQ(peek_s16(kPl0 + 268), 10);
  call(kPitchByPadAt, kPl0, 10, 15);
  EXPECT_EQ(peek_s16(kPl0 + 268), 15);
}

TEST_F(Pl00AimTest, TurningByHandNeedsExactlyOneSideGroup) {
  struct test_case {
    uint32_t held;
    uint32_t result;  // the turn step's: 1 toward the side-3 group, 2 the other way
    int32_t turn;
  };
  const test_case cases[] = {
      {kTurn1, 2, -4}, {kSide1, 2, -4}, {kTurn1 | kSide1, 2, -4},
      {kTurn3, 1, 4},  {kSide3 | kTurn3, 1, 4},
      {kTurn1 | kTurn3, 0, 0}, {kSide1 | kSide3, 0, 0}, {kSide1 | kTurn3, 0, 0}, {kForward, 0, 0},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << c.held);
    pad(c.held);
    pl().set(kPlTurnStep, 0);
    pl().set(kPl00Heading, 1000);
    pl().set(kPl00AnimReq, 99);
    EXPECT_EQ(call(kTurnByPadAt, kPl0, 4, 72, 1), c.result);
    EXPECT_EQ(peek8(kPl0 + 172), c.result != 0 ? 13u : 0u);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
    EXPECT_EQ(peek_s16(kPl0 + 86), 1000 + c.turn);
  }
  // The rates are handed on: from 70 toward side 3 the speed tops out at 72.
  pad(kTurn3);
  pl().set(kPlTurnStep, 70);
  call(kTurnByPadAt, kPl0, 4, 72, 1);
  EXPECT_EQ(peek_s16(kPl0 + 180), 72);
  // Without the flag the animation stays.
  pad(kTurn1 | kTurn3);
  pl().set(kPl00AnimReq, 99);
  pl().set(kPlTurnStep, 30);
  EXPECT_EQ(call(kTurnByPadAt, kPl0, 4, 72, 0), 0u);
  EXPECT_EQ(peek8(kPl0 + 172), 99u);
  EXPECT_EQ(peek_s16(kPl0 + 180), 0);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(Pl00AimTest, ByHandARunningShotTurnsOnlyWhenItsWeaponAllows) {
  struct test_case {
    uint32_t shot, free_turn;
    int32_t turn;
    uint32_t anim;
  };
  const test_case cases[] = {{0, 0, 37, 13}, {65, 1, 37, 99}, {65, 0, 0, 99}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shot " << c.shot << " free turn " << c.free_turn);
    pad(kTurn3 | kQuick);
    pl().set(kPl00Shot, c.shot);
    pl().set(kPl00WeaponA, 2);
    weapon(2, 0, 1, 1, c.free_turn);
    pl().set(kPlTurnStep, 33);
    pl().set(kPl00Heading, 1000);
    pl().set(kPl00AnimReq, 99);
    call(kAimActAt, kPl0);
    EXPECT_EQ(peek8(kPl0 + 172), c.anim);
    EXPECT_EQ(peek_s16(kPl0 + 180), c.turn);
    EXPECT_EQ(peek_s16(kPl0 + 86), 1000 + c.turn);
  }
}

// ---- reached through the player's routine tables ---------------------------------------

TEST_F(Pl00AimTest, TheActionRoutineRunsTheAimControlAndActionOfState14) {
  use_hook_bodies();
  room(64, 64, 3, 3);
  cell(1, 512, 0, 512, 1, groups({{300, 400, 300, 400, {{-100, 100, 2, 0}}}}));
  square(1, 1, 1);
  put_pos(kPl0 + 20, 710, 0, 720);
  put_pos(kPl0 + 44, 710, 0, 720);
  put_vector(kPl0 + 28, 710 << 16, 0, 720 << 16);
  put_vector(kPl0 + 52, 710 << 16, 0, 720 << 16);
  poke32(0x80089FF8 + 4 * 14, kControlAimAt);
  poke32(0x80089FA4 + 4 * 14, kAimActAt);
  poke32(0x80089FA4 + 4 * 0, 0x80101200);
  pl().set(kPl00Mode, 1);
  pl().set(kPl00Invuln, uint32_t(-1));
  pl().set(kPl00State, 14);
  pl().set(kPl00SubState, 0);
  pl().set(kPl00Speed, 300);
  // The aim mask held: the state stays and its action enters.
  pad(kAim | kForward);
  call(0x8003C88C, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 14u);
  EXPECT_EQ(peek8(kPl0 + 10), 1u);
  EXPECT_EQ(peek_s16(kPl0 + 68), 0);
  EXPECT_EQ(peek_s16(kPl0 + 264), 2) << "pitched by hand";
  EXPECT_TRUE(left_to().empty());
  // Let go: back to standing, whose action runs in the same frame.
  pad(0);
  call(0x8003C88C, kPl0);
  EXPECT_EQ(peek8(kPl0 + 9), 0u);
  EXPECT_EQ(left_to(), (std::vector<uint32_t>{0x80101200}));
}

}  // namespace

}  // namespace pl00_aim_test

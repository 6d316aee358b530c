// Stage 13's copy of the ruin walker's steps at its own addresses: the
// charge's start, aim, run-out and wait, the strike's aim, wind, appearance
// and facing, the sweep (the wind-up), the landing, the half-turn and the
// retreat (the withdrawal), at walking speed 80 and running speed 480; the
// patrol's turns, pauses and looks, the chase, the strike's stretch, the
// jump's take-off and flight, the death, the retreat's run, and the
// behaviours that run this stage's own sub-state tables.
#include <gtest/gtest.h>

#include "tests/q5_st13/st13_fixture.h"
#include "tests/stage_common/ruin_walker_steps.h"

namespace st13_walker_steps_test {

using walker_steps::walker_copy;

constexpr walker_copy kCopy{"stage 13", 80, 480,
                            0x8010DB44, 0x8010DB94, 0x8010DDCC, 0x8010DEC0,
                            0x8010E084, 0x8010E12C, 0x8010E244, 0x8010E30C, 0x8010E3F8,
                            0x8010E7CC, 0x8010D88C,
                            0x8010EC98, 0x8010ED4C, 0x8010ED8C, 0x8010EEAC,
                            -512, 0x200000,
                            0x8010D718, 0x8010D7A0, 0x8010D804, 0x8010D85C, 0x8010D928,
                            0x8010E148, 0x8010E170, 0x8010E1A8,
                            0x8010E6E8, 0x8010E730, 0x8010EB10, 0x8010EDF4,
                            0x8010D4C4, 0x801184B4, 0x8010DA34, 0x801184D0,
                            0x8010E048, 0x801184E4, 0x8010EB98, 0x8011850C};

class St13WalkerStepsTest : public walker_steps::WalkerStepsTest<st13_fixture::St13Test> {};

TEST_F(St13WalkerStepsTest, TheChargeStartsAimsRunsOutAndWaits) {
  check_charge_start(kCopy);
  check_charge_aim(kCopy);
  check_turn_back(kCopy);
  check_charge_wait(kCopy);
}

TEST_F(St13WalkerStepsTest, TheStrikeAimsWindsAppearsAndFaces) {
  check_strike_aim(kCopy);
  check_strike_wind(kCopy);
  check_strike_appear_and_face(kCopy);
}

TEST_F(St13WalkerStepsTest, TheSweepTheLandingAndTheHalfTurn) {
  check_windup(kCopy);
  check_jump_land(kCopy);
  check_turn_to(kCopy);
}

TEST_F(St13WalkerStepsTest, TheRetreatTurnsRunsOffAndTurnsBack) {
  check_withdraw_start(kCopy);
  check_withdraw_turn(kCopy);
  check_withdraw_go(kCopy);
  check_withdraw_return(kCopy);
}

TEST_F(St13WalkerStepsTest, ThePatrolTurnsPausesLooksAndChases) {
  check_patrol_turns_and_pauses(kCopy);
  check_chase(kCopy);
}

TEST_F(St13WalkerStepsTest, TheStrikeStretchesAndEndsInTheChase) {
  check_strike_stretch(kCopy);
}

TEST_F(St13WalkerStepsTest, TheJumpTakesOffAndFlies) { check_jump_start_and_fly(kCopy); }

TEST_F(St13WalkerStepsTest, TheDeathBurstsAndReleases) {
  // The check's first call, the death with a free 72-byte work (slot 5),
  // hands it flags 5, class 0x4080 and the root point's eight bytes
  // (0x61..0x68) at +56; the second, with the pool full, hands none.
  expect_effect(0x800A3B40 + 5 * 72, 72,
                {{0, 1, 0x05}, {2, 2, 0x4080}, {56, 4, 0x64636261}, {60, 4, 0x68676665}});
  check_die(kCopy);
}

TEST_F(St13WalkerStepsTest, TheRetreatRunsToItsReach) { check_withdraw_run(kCopy); }

TEST_F(St13WalkerStepsTest, EachSubStateRunsThisStagesStepTable) { check_step_tables(kCopy); }

}  // namespace st13_walker_steps_test

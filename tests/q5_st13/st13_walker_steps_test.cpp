// Stage 13's copy of the ruin walker's steps at its own addresses: the
// charge's start, aim, run-out and wait, the strike's aim, wind, appearance
// and facing, the sweep (the wind-up), the landing, the half-turn and the
// retreat (the withdrawal), at walking speed 80 and running speed 480.
#include <gtest/gtest.h>

#include "tests/q5_st13/st13_fixture.h"
#include "tests/stage_common/st1d_walker_steps.h"

namespace st13_walker_steps_test {

using walker_steps::walker_copy;

constexpr walker_copy kCopy{"stage 13", 80, 480,
                            0x8010DB44, 0x8010DB94, 0x8010DDCC, 0x8010DEC0,
                            0x8010E084, 0x8010E12C, 0x8010E244, 0x8010E30C, 0x8010E3F8,
                            0x8010E7CC, 0x8010D88C,
                            0x8010EC98, 0x8010ED4C, 0x8010ED8C, 0x8010EEAC};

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

}  // namespace st13_walker_steps_test

// Stage 1D's two walker builds, step by step: the charge's start, aim,
// run-out and wait, the strike's aim, wind, appearance and facing, the
// wind-up, the landing, the half-turn and the withdrawal, each run on the
// plain build's copy and on the large build's copy at its own address (the
// large build walks at 128, runs at 720, leaps at -768 and withdraws up to
// 0x480000); the patrol's turns, pauses and looks, the chase, the strike's
// stretch, the jump's take-off and flight, the death, the withdrawal's run,
// and the behaviours that run the copy's own sub-state tables.
#include <gtest/gtest.h>

#include "tests/q5_st1d/st1d_fixture.h"
#include "tests/stage_common/ruin_walker_steps.h"

namespace st1d_walker_steps_test {

using walker_steps::walker_copy;

constexpr walker_copy kPlain{"plain", 80, 480,
                             0x80109878, 0x801098C8, 0x80109B00, 0x80109BF4,
                             0x80109DB8, 0x80109E60, 0x80109F78, 0x8010A040, 0x8010A12C,
                             0x8010A500, 0x801095C0,
                             0x8010A9CC, 0x8010AA80, 0x8010AAC0, 0x8010ABE0,
                             -512, 0x200000,
                             0x8010944C, 0x801094D4, 0x80109538, 0x80109590, 0x8010965C,
                             0x80109E7C, 0x80109EA4, 0x80109EDC,
                             0x8010A41C, 0x8010A464, 0x8010A844, 0x8010AB28,
                             0x801091F8, 0x80114CE4, 0x80109768, 0x80114D00,
                             0x80109D7C, 0x80114D14, 0x8010A8CC, 0x80114D3C};
constexpr walker_copy kLarge{"large", 128, 720,
                             0x8010E494, 0x8010E4E4, 0x8010E710, 0x8010E804,
                             0x8010E9C8, 0x8010EA70, 0x8010EB88, 0x8010EC50, 0x8010ED3C,
                             0x8010F110, 0x8010E1DC,
                             0x8010F5DC, 0x8010F690, 0x8010F6D0, 0x8010F7F0,
                             -768, 0x480000,
                             0x8010E068, 0x8010E0F0, 0x8010E154, 0x8010E1AC, 0x8010E278,
                             0x8010EA8C, 0x8010EAB4, 0x8010EAEC,
                             0x8010F02C, 0x8010F074, 0x8010F454, 0x8010F738,
                             0x8010DE14, 0x80114E78, 0x8010E384, 0x80114E94,
                             0x8010E98C, 0x80114EA8, 0x8010F4DC, 0x80114ED0};
constexpr walker_copy kCopies[] = {kPlain, kLarge};

class St1dWalkerStepsTest : public walker_steps::WalkerStepsTest<st1d_fixture::St1dTest> {};

TEST_F(St1dWalkerStepsTest, TheChargeStartsAimsRunsOutAndWaits) {
  for (const walker_copy& c : kCopies) {
    check_charge_start(c);
    check_charge_aim(c);
    check_turn_back(c);
    check_charge_wait(c);
  }
}

TEST_F(St1dWalkerStepsTest, TheStrikeAimsWindsAppearsAndFaces) {
  for (const walker_copy& c : kCopies) {
    check_strike_aim(c);
    check_strike_wind(c);
    check_strike_appear_and_face(c);
  }
}

TEST_F(St1dWalkerStepsTest, TheWindUpTheLandingAndTheHalfTurn) {
  for (const walker_copy& c : kCopies) {
    check_windup(c);
    check_jump_land(c);
    check_turn_to(c);
  }
}

TEST_F(St1dWalkerStepsTest, TheWithdrawalTurnsRunsOffAndTurnsBack) {
  for (const walker_copy& c : kCopies) {
    check_withdraw_start(c);
    check_withdraw_turn(c);
    check_withdraw_go(c);
    check_withdraw_return(c);
  }
}

TEST_F(St1dWalkerStepsTest, ThePatrolTurnsPausesLooksAndChases) {
  for (const walker_copy& c : kCopies) {
    check_patrol_turns_and_pauses(c);
    check_chase(c);
  }
}

TEST_F(St1dWalkerStepsTest, TheStrikeStretchesAndEndsInTheChase) {
  for (const walker_copy& c : kCopies) check_strike_stretch(c);
}

TEST_F(St1dWalkerStepsTest, TheJumpTakesOffAndFlies) {
  for (const walker_copy& c : kCopies) check_jump_start_and_fly(c);
}

TEST_F(St1dWalkerStepsTest, TheDeathBurstsAndReleases) {
  for (const walker_copy& c : kCopies) {
    // The check's first call finds the effect work free: flags 5, class
    // 0x4080, at the root point the check seeds (bytes 0x61 to 0x68).
    std::vector<field_value> effect = {{0, 1, 5}, {2, 2, 0x4080}};
    for (uint32_t i = 0; i < 8; ++i) effect.push_back({56 + i, 1, 0x61 + i});
    expect_effect(0x800A3B40 + 5 * 72, effect);
    check_die(c);
  }
}

TEST_F(St1dWalkerStepsTest, TheWithdrawalRunsToItsReach) {
  for (const walker_copy& c : kCopies) check_withdraw_run(c);
}

TEST_F(St1dWalkerStepsTest, EachSubStateRunsItsCopysStepTable) {
  for (const walker_copy& c : kCopies) check_step_tables(c);
}

}  // namespace st1d_walker_steps_test

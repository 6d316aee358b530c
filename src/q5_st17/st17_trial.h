// Stage 17's riding trials: one trial work fixes the player on the vehicle,
// spawns the opponents (five targets or one adversary) and runs the trial
// the room's event count picks, against the vehicle's durability gauge.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st17/prelude.h"

namespace q5_st17 {

namespace st17 {
// The trial work's bytes.
constexpr field<uint8_t> kTrialVariant = kapu::kObjSubtype;   // 0 targets, 1 and 2 an adversary
constexpr field<uint8_t> kTrialState = kapu::kObjState;       // 1 running, 2 failed, 3 over
constexpr field<uint8_t> kTrialStep = kapu::kObjBehaviour;    // 0: the director not started
constexpr field<uint8_t> kTrialSubState = kapu::kObjSubState;
constexpr field<uint8_t> kTrialWarnStep = kapu::kObjSubStep;  // the gauge warning's step
constexpr field<uint8_t> kTrialHitMask{12};
constexpr field<uint8_t> kTrialSeenMask{13};
constexpr field<uint8_t> kTrialIntroPhase{14};
constexpr field<uint8_t> kTrialForm{15};
constexpr field<int32_t> kTrialFrames{28};

// The vehicle's bytes the trial writes: its pose (0 or 46), an animation
// request and the byte that starts the requested animation (255).
constexpr field<uint8_t> kVehPose{12};
constexpr field<uint8_t> kVehAnimRequest = kapu::kObjAnimNumber;
constexpr field<uint8_t> kVehAnimStart = kapu::kObjAnimPrev;
// An adversary's byte that turns 1 once it is finished (left or destroyed).
constexpr field<uint8_t> kAdversaryDone{12};

// The trial's globals (overlay data).
constexpr uint32_t kTrialVehicle = 0x80122B48;
constexpr uint32_t kTrialCounter = 0x80122B4C;
constexpr uint32_t kTrialAdversary = 0x80122B50;
constexpr uint32_t kTrialTargets = 0x80122B54;  // five words
constexpr uint32_t kTrialTargetCount = 5;
// The trial's routine tables.
constexpr uint32_t kTrialStates = 0x8011C620;
constexpr uint32_t kTrialVariants = 0x8011C630;
constexpr uint32_t kTrialSubtypes = 0x8011C63C;
}  // namespace st17

uint32_t St17_trial_ctrl(module_instance* m, uint32_t work);
uint32_t St17_trial_cast_spawn(module_instance* m, uint32_t work);
uint32_t St17_trial_place(module_instance* m, uint32_t work);
uint32_t St17_trial_setup(module_instance* m, uint32_t work);
uint32_t St17_finale_message(module_instance* m, uint32_t work);

// The target trial: the five targets, the introduction, the regrouping after
// hits (1 once no target is left).
uint32_t St17_trial_targets_spawn(module_instance* m, uint32_t work);
uint32_t St17_trial1_intro(module_instance* m, uint32_t work);
uint32_t St17_trial_targets_regroup(module_instance* m, uint32_t work);

// The three trials run against the durability gauge, its warnings and the
// outcome test as a function (1: won).
uint32_t St17_trial1_run(module_instance* m, uint32_t work);
uint32_t St17_trial2_run(module_instance* m, uint32_t work);
uint32_t St17_trial3_run(module_instance* m, uint32_t work);
uint32_t St17_trial_gauge_warn(module_instance* m, uint32_t work);
uint32_t St17_trial_gauge_check(module_instance* m, uint32_t work);

}  // namespace q5_st17

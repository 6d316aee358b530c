// Stage 17's riding trials: one trial work fixes the player on the vehicle,
// spawns the opponents (five targets or one adversary) and runs the trial
// the room's event count picks, against the vehicle's durability gauge.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

namespace st17 {
// The trial work's bytes.
constexpr field<uint8_t> kTrialVariant = kapu::kObjSubtype;   // 0 targets, 1 and 2 an adversary
constexpr field<uint8_t> kTrialState = kapu::kObjState;       // 1 running, 2 failed, 3 over
constexpr field<uint8_t> kTrialStep = kapu::kObjBehaviour;    // 0: the director not started
constexpr field<uint8_t> kTrialSubStep = kapu::kObjSubState;
constexpr field<uint8_t> kTrialWarnStep = kapu::kObjSubStep;  // the gauge warning's step
constexpr field<uint8_t> kTrialHitMask{12};
constexpr field<uint8_t> kTrialSeenMask{13};
constexpr field<uint8_t> kTrialIntroPhase{14};
constexpr field<uint8_t> kTrialForm{15};
constexpr field<int32_t> kTrialFrames{28};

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

}  // namespace stage_common

// Stage 05's street runners: two works that drive a fixed route of
// waypoints at up to 768, spin and jolt when hit and show messages while
// being hit. The lead runner (subtype 0) counts the hits it takes; when
// the count runs out it brakes, waits for a bump, skids, crashes into
// debris and an explosion, while the player is held, dodges and is shown
// the wreck. Its partner (the link word +184) brightens the screen when hit.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st05/prelude.h"

namespace q5_st05 {

// The runner's work (a 268-byte work's layout up to +207).
namespace runner {
constexpr uint32_t kStates = 0x801323AC;
constexpr uint32_t kBehaviours = 0x801323C0;
constexpr uint32_t kStopSteps = 0x801323CC;
constexpr uint32_t kPlayerSteps = 0x801323E4;
constexpr field<uint8_t> kBehaviour{9};
constexpr field<uint8_t> kRow{10};
constexpr field<uint8_t> kStop{11};
constexpr field<uint8_t> kCount{12};  // lead runner: hits left; then the player step
constexpr field<int8_t> kPlayerStep{12};
constexpr field<uint8_t> kCooldown{13};
constexpr field<uint8_t> kJolt{14};
constexpr field<int8_t> kMessageNo{15};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kAccel = kapu::kObjAccelX;
constexpr field<uint32_t> kAccelWord{76};
constexpr field<int16_t> kBank = kapu::kObjAngleZ;
constexpr field<int16_t> kTurnStep{100};
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kLink{184};
constexpr field<uint32_t> kHit{188};
constexpr field<uint32_t> kSpin{204};
constexpr uint32_t kMaxSpeed = 768;
constexpr uint32_t kScale = 512;
constexpr uint32_t kPuff = 1, kSpark = 0;  // the effect spawner's flag
constexpr uint32_t kSoundContact = 393;
}  // namespace runner

// The matrix of the rotation +84 into +140, scaled by `scale` (4096 = 1.0).
uint32_t St05_matrix_set(module_instance* m, uint32_t work, uint32_t scale);

uint32_t St05_runner_main(module_instance* m, uint32_t work);
uint32_t St05_runner_init(module_instance* m, uint32_t work);
uint32_t St05_runner_run(module_instance* m, uint32_t work);
uint32_t St05_runner_draw(module_instance* m, uint32_t work);
uint32_t St05_runner_go(module_instance* m, uint32_t work);
uint32_t St05_runner_drive(module_instance* m, uint32_t work);
uint32_t St05_runner_turn(module_instance* m, uint32_t work);
uint32_t St05_runner_at_waypoint(module_instance* m, uint32_t work);
uint32_t St05_runner_puff(module_instance* m, uint32_t work, uint32_t flag);

// The stop sequence (by +11) and the player's chain (by signed +12).
uint32_t St05_runner_step_dispatch(module_instance* m, uint32_t work);
uint32_t St05_runner_brake(module_instance* m, uint32_t work);
uint32_t St05_runner_bump_wait(module_instance* m, uint32_t work);
uint32_t St05_runner_crash(module_instance* m, uint32_t work);
uint32_t St05_runner_wreck_wait(module_instance* m, uint32_t work);
uint32_t St05_runner_player_release(module_instance* m, uint32_t work);
uint32_t St05_runner_player_hold(module_instance* m, uint32_t work);
uint32_t St05_runner_player_dodge(module_instance* m, uint32_t work);
uint32_t St05_runner_camera_set(module_instance* m, uint32_t work);

}  // namespace q5_st05

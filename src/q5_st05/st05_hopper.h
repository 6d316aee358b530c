// Stage 05's hopping actor: it stands at its place playing a few idle
// actions (one of them a 64-unit hop) with sounds, answers the player with
// message 11, and once flag 1600 is set plays its scene instead (camera,
// the player pushed back, message 4, a performance, the music faded and a
// jingle, flag 1601). Two more states put it at a fixed point and let it
// walk off. Its work's address is kept in St05_hopper_ptr.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st05/prelude.h"

namespace q5_st05 {

constexpr uint32_t kHopperStates = 0x80131868;
constexpr uint32_t kHopperActions = 0x80131890;  // St05_hopper_actions: 5 x {animation, duration}
constexpr uint32_t kHopperRecord = 0x801318C0;
constexpr uint32_t kHopperProbe = 0x801318CC;
constexpr uint32_t kHopperSceneSteps = 0x801318D8;
constexpr uint32_t kHopperPtr = 0x8013808C;  // St05_hopper_ptr
constexpr uint32_t kHopperActionBytes = 8;

constexpr field<uint8_t> kHopperState = kapu::kObjState;
constexpr field<uint8_t> kHopperStep = kapu::kObjBehaviour;  // +9
constexpr field<uint8_t> kHopperSubStep = kapu::kObjSubStep;  // +11
constexpr field<uint8_t> kHopperPhase{12};
constexpr field<uint8_t> kHopperAction{13};
constexpr field<uint16_t> kHopperActionTicks{13};  // +13 and +14 in one store
constexpr field<uint8_t> kHopperTicks{14};
constexpr field<uint16_t> kHopperTickPair{14};  // +14 and +15 in one store
constexpr field<uint8_t> kHopperSceneTicks{15};
constexpr field<int16_t> kHopperRise = kapu::kObjVelY;  // +70
constexpr field<int16_t> kHopperWalkStep = kapu::kObjVelZ;  // +72
constexpr field<int16_t> kHopperLift = kapu::kObjAccelY;  // +78
constexpr field<int16_t> kHopperTurnStep{180};
constexpr field<int32_t> kHopperNear{840};
constexpr uint32_t kHopperRestAction = 0;

// The action's animation and duration.
uint32_t hopper_action_anim(module_instance* m, uint32_t action);
int32_t hopper_action_ticks(module_instance* m, uint32_t action);
// Starts the action's animation at its first frame.
void hopper_start_action(module_instance* m, uint32_t work, uint32_t action);
// The hop's vertical speed: the acceleration added to the speed, the speed
// to the height.
void hopper_rise(module_instance* m, uint32_t work);
// The hop's take-off (tick 3) and landing on the ground (tick 11).
void hopper_take_off_or_land(module_instance* m, uint32_t work, uint32_t tick);

uint32_t St05_hopper_main(module_instance* m, uint32_t work);
uint32_t St05_hopper_init(module_instance* m, uint32_t work);
uint32_t St05_hopper_idle(module_instance* m, uint32_t work);
uint32_t St05_hopper_hop(module_instance* m, uint32_t work);
uint32_t St05_hopper_talk(module_instance* m, uint32_t work);
uint32_t St05_hopper_place(module_instance* m, uint32_t work);
uint32_t St05_hopper_walk_off(module_instance* m, uint32_t work);

// The scene (state 4) and its steps.
uint32_t St05_hopper_scene(module_instance* m, uint32_t work);
uint32_t St05_hopper_jingle(module_instance* m, uint32_t work);
uint32_t St05_hopper_scene_open(module_instance* m, uint32_t work);
uint32_t St05_hopper_push_back(module_instance* m, uint32_t work);
uint32_t St05_hopper_scene_message(module_instance* m, uint32_t work);
uint32_t St05_hopper_perform(module_instance* m, uint32_t work);
uint32_t St05_hopper_scene_flag(module_instance* m, uint32_t work);
uint32_t St05_hopper_scene_close(module_instance* m, uint32_t work);

}  // namespace q5_st05

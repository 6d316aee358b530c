// The lake battle: one event work that puts the player on the carrier,
// shows its damage gauge and runs one of three scripts chosen by scenario
// flags 27 and 28 (the waves of the first fight, the second approach and
// its encounter, the fight with the large foe), ending in a win or, when
// the gauge empties, in the loss script.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

namespace lake_battle {

constexpr port::field<uint8_t> kVariant = kapu::kObjSubtype;
constexpr port::field<uint8_t> kSubState = kapu::kObjSubState;
constexpr port::field<uint8_t> kSubStep = kapu::kObjSubStep;
constexpr port::field<int8_t> kMark{12};
constexpr port::field<uint32_t> kTimer{28};

// Words the event fills: the carrier, the foe, swimmers and gunships.
constexpr uint32_t kCarrierWord = 0x80120364;
constexpr uint32_t kFoeWord = 0x80120368;
constexpr uint32_t kSwimmerWords = 0x8012036C;
constexpr uint32_t kGunshipWords = 0x801203D4;

// Spawn records (x, y, z, heading) and mark tables.
constexpr uint32_t kSwimmerSpawns = 0x8011C204;
constexpr uint32_t kGunshipSpawns = 0x8011C2D4;
constexpr uint32_t kClassSwimmer = 44;
constexpr uint32_t kClassGunship = 50;

// The event's states and behaviours.
constexpr uint32_t kStateRunning = 1, kStateFinished = 2;
enum battle_behaviour : uint32_t { kWaves = 0, kWon, kApproach, kEncounter, kFoeFight, kLost };

}  // namespace lake_battle

uint32_t Lake_battle_start(module_instance* m, uint32_t event);
uint32_t Eve_work_release(module_instance* m, uint32_t event);
uint32_t Lake_carrier_spawn(module_instance* m, uint32_t event);
uint32_t Lake_foe_spawn(module_instance* m);
uint32_t Lake_battle_mark_passed(module_instance* m, uint32_t event, uint32_t table);
uint32_t Lake_battle_enemy_spawn(module_instance* m, uint32_t event, uint32_t cls, uint32_t index,
                                 uint32_t record);
uint32_t Lake_battle_gauge_check(module_instance* m, uint32_t event);
uint32_t Lake_battle_music_switch(module_instance* m, uint32_t event);

}  // namespace stage_common

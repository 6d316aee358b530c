// Stage 1D's street carrier: a 1444-byte work that drives a fixed route of
// waypoints, halts to release soldiers from its two partner works or its
// own rear, can be hurt only at its rear while that stands open, staggers
// when damage piles up or a partner is lost, and dies in a row of
// explosions. A companion work follows it.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st1d/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1d {

// ---- the carrier's fields -----------------------------------------------------

constexpr field<uint8_t> kCarMode = kapu::kObjState;         // 0 start-up, 1 running, 2 free
constexpr field<uint8_t> kCarRouteStep = kapu::kObjBehaviour;  // 0 driving, 1 turning
constexpr field<uint8_t> kCarDropSubState = kapu::kObjSubState;  // also the death's
constexpr field<uint8_t> kCarStaggerStep = kapu::kObjSubStep;
constexpr field<uint16_t> kCarSubStateStep = kapu::kObjSubStateStep;
constexpr field<uint8_t> kCarState{12};
constexpr field<int8_t> kCarPartner0{13};
constexpr field<int8_t> kCarPartner1{14};
constexpr field<uint8_t> kCarPartner0Slot{13};
constexpr field<uint8_t> kCarPartner1Slot{14};
constexpr field<uint8_t> kCarFlash{15};
constexpr field<int16_t> kCarSpeed = kapu::kObjVelX;
constexpr field<int16_t> kCarRouteDir{100};
constexpr field<int16_t> kCarHitPoints = stage_common::kWorkHitPoints;
constexpr field<int8_t> kCarAttack{115};
constexpr field<uint8_t> kCarFrameFlags = kapu::kObjAnimEvent;
constexpr field<uint8_t> kCarFrameMarker{167};
constexpr field<uint8_t> kCarAnim = kapu::kObjAnimNumber;
constexpr field<int16_t> kCarStartHitPoints = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kCarPrevHitPoints{178};
constexpr uint32_t kCarBodyPoint = 384;  // model point 0
constexpr uint32_t kCarRearPoint = 480;  // model point 12
constexpr uint32_t kCarWorkPoint16 = 992;
constexpr uint32_t kCarWorkPoint = 1008;
constexpr uint32_t kCarHitBody = 1016;
constexpr uint32_t kCarHitRear = 1024;
constexpr uint32_t kCarHitRearRight = 1032;
constexpr uint32_t kCarHitRearLeft = 1040;
constexpr uint32_t kCarBlastOffset = 1048;
constexpr field<int16_t> kCarTurnCentreX{1056};
constexpr field<int16_t> kCarTurnCentreY{1058};
constexpr field<int16_t> kCarTurnCentreZ{1060};
constexpr field<int16_t> kCarFacingStep{1062};
constexpr field<int16_t> kCarTurnAngle{1064};
constexpr field<int16_t> kCarTurnRadius{1066};
constexpr field<int16_t> kCarCompanionTimer{1068};  // the death countdown once dying
constexpr field<int16_t> kCarDropTimer{1070};
constexpr field<int16_t> kCarDropWait{1072};
constexpr field<int16_t> kCarRandom{1074};
constexpr field<uint16_t> kCarDamageSum{1076};
constexpr field<uint8_t> kCarWaypoint{1080};
constexpr field<uint8_t> kCarCompanion{1081};
constexpr field<uint8_t> kCarChosen{1082};
constexpr field<uint8_t> kCarPhase{1083};
constexpr field<uint8_t> kCarTroopLimit{1084};

// +12's bits.
constexpr uint32_t kCarHalted = 0x01;
constexpr uint32_t kCarArmoured = 0x02;
constexpr uint32_t kCarStaggerDue = 0x40;
constexpr uint32_t kCarStaggerFast = 0x80;

// Phases (+1083).
constexpr uint32_t kCarCruising = 0;
constexpr uint32_t kCarStaggered = 1;
constexpr uint32_t kCarDying = 2;

// No partner, no companion, the rear point as the drop's opening.
constexpr uint32_t kCarNone = 0xFF;
constexpr uint32_t kAnimEnded = 0xFF;  // the frame marker of an ended animation

// A partner work's flag byte.
constexpr field<uint8_t> kPartnerFlags{14};
constexpr uint32_t kPartnerReleasePoint = 440;

constexpr uint32_t kCarDrivingSpeed = 12;

// ---- the carrier's routines -----------------------------------------------------

uint32_t St1d_carrier_main(module_instance* m, uint32_t work);
uint32_t St1d_carrier_init(module_instance* m, uint32_t work);
uint32_t St1d_carrier_act(module_instance* m, uint32_t work);
uint32_t St1d_carrier_free(module_instance* m, uint32_t work);

// Cruising: the drop when its timer is due, else the route.
uint32_t St1d_carrier_cruise(module_instance* m, uint32_t work);
uint32_t St1d_carrier_drive(module_instance* m, uint32_t work);
uint32_t St1d_carrier_turn(module_instance* m, uint32_t work);
uint32_t St1d_carrier_corner_snap(module_instance* m, uint32_t work);
uint32_t St1d_carrier_arc_step(module_instance* m, uint32_t work);
uint32_t St1d_carrier_node_snap(module_instance* m, uint32_t work);

// The troop drop's steps.
uint32_t St1d_carrier_drop_pick(module_instance* m, uint32_t work);
uint32_t St1d_carrier_drop_open(module_instance* m, uint32_t work);
uint32_t St1d_carrier_drop_spawn(module_instance* m, uint32_t work);
uint32_t St1d_carrier_drop_close(module_instance* m, uint32_t work);
uint32_t St1d_carrier_drop_end(module_instance* m, uint32_t work);

// The stagger's steps, and the death.
uint32_t St1d_carrier_stagger_start(module_instance* m, uint32_t work);
uint32_t St1d_carrier_stagger_open(module_instance* m, uint32_t work);
uint32_t St1d_carrier_stagger_speed_up(module_instance* m, uint32_t work);
uint32_t St1d_carrier_stagger_run(module_instance* m, uint32_t work);
uint32_t St1d_carrier_stagger_end(module_instance* m, uint32_t work);
uint32_t St1d_carrier_death(module_instance* m, uint32_t work);

// ---- shared by the carrier's routines ------------------------------------------

// Starts animation n of a work.
void car_anim(module_instance* m, uint32_t work, uint32_t n);
// The work of a slot id.
uint32_t car_slot_work(module_instance* m, uint32_t slot);
// The route step table's routine for +9.
void car_route_step(module_instance* m, uint32_t work);
// The live 960-byte works of the two soldier kinds.
struct troop_count {
  uint32_t a, b;
};
troop_count car_count_troops(module_instance* m);

}  // namespace q5_st1d

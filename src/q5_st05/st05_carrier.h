// Stage 05's two-part street machine: the wheeled carrier that drives a
// route of waypoints, stops, backs away from the player and can be
// destroyed, and the gunner riding on it, which aims both its joints at the
// player, fires, has its crew throw, and passes the stage's ball to the
// other gunners. Both halves are 960-byte works; the carrier takes the
// damage for both.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {

// ---- Gunner_work -----------------------------------------------------------------

constexpr field<uint8_t> kGunSubtype = kapu::kObjSubtype;  // 0-2 once masked
constexpr field<uint8_t> kGunState = kapu::kObjState;
constexpr field<uint8_t> kGunBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kGunSubState = kapu::kObjSubState;
constexpr field<uint8_t> kGunThrowStep = kapu::kObjSubStep;
constexpr field<uint16_t> kGunSubStateStep = kapu::kObjSubStateStep;
constexpr field<uint32_t> kGunStateWord = kapu::kObjStateWord;
constexpr field<uint8_t> kGunPlacement{12};  // low 3 bits the heading; the throw's frame counter
constexpr field<int8_t> kGunCarrierSlot{13};  // at start-up; later the partner's subtype
constexpr field<uint8_t> kGunPartner{13};
constexpr field<uint8_t> kGunRole{14};  // Gunner_role bits
constexpr field<uint8_t> kGunAlerts{15};  // Gunner_alert bits
constexpr field<int16_t> kGunTurn{102};
constexpr field<int16_t> kGunFlight = kapu::kObjTargetFrames;  // the ball's flight frames
constexpr field<uint16_t> kGunFlags{808};
constexpr field<uint16_t> kGunRandom{810};
constexpr field<int16_t> kGunTimer{812};
constexpr field<int16_t> kGunThrowCooldown{814};
constexpr field<uint16_t> kGunVolumeOwner{816};
constexpr field<int16_t> kGunCountdown{818};
constexpr uint32_t kGunVolume = 820;  // root point with y + 56 (+822)
constexpr field<uint32_t> kGunHit{828};
constexpr uint32_t kGunHitRecord = 844;
constexpr field<uint32_t> kGunCarrier{860};
constexpr field<int16_t> kGunShotCooldown{864};
constexpr field<int16_t> kGunJoint{866};
constexpr field<uint32_t> kGunPitchAddr{868};
constexpr uint32_t kGunPitches = 872;  // joints 3 and 5
constexpr field<int16_t> kGunPitch3{872};
constexpr field<int16_t> kGunPitch5{874};
constexpr field<uint32_t> kGunPitchWord{872};
constexpr field<uint32_t> kGunCrew{876};
constexpr field<uint32_t> kGunJointLoop{880};
constexpr field<uint32_t> kGunEffect{884};
constexpr field<uint32_t> kGunShot{888};
constexpr field<uint32_t> kGunTarget{892};
constexpr uint32_t kGunBlock896 = 896;

// Gunner_flags (+808).
constexpr uint32_t kGunDone = 0x0001;
constexpr uint32_t kGunJointsOn = 0x0004;
constexpr uint32_t kGunVolumeOn = 0x0008;
constexpr uint32_t kGunFollows = 0x0020;
constexpr uint32_t kGunNoDraw = 0x0040;
constexpr uint32_t kGunCrewHeld = 0x0080;
constexpr uint32_t kGunTouched = 0x0100;
constexpr uint32_t kGunFreesItself = 0x0200;
constexpr uint32_t kGunFlagsAtStart = 0x00B2;

// Gunner_role (+14) and Gunner_alert (+15) bits.
constexpr uint32_t kRoleAlert = 0x01;
constexpr uint32_t kRolePaired = 0x02;
constexpr uint32_t kRoleCarrierBusy = 0x04;
constexpr uint32_t kRoleThrowing = 0x08;
constexpr uint32_t kRoleFacing = 0x10;
constexpr uint32_t kRoleCarrierGone = 0x40;
constexpr uint32_t kRolePasser = 0x80;
constexpr uint32_t kAlertOn = 0x01;
constexpr uint32_t kAlertFlash = 0x02;
constexpr uint32_t kAlertHoldsBall = 0x40;

// The gunner's behaviours (+9).
enum : uint32_t {
  kGunIdle0 = 0, kGunIdle = 1, kGunDie = 2, kGunVolley = 3, kGunWake = 4, kGunSignal = 5,
  kGunFire = 6, kGunCatch = 7, kGunPass = 8
};

// The gunner's data: state and behaviour tables, ground probe.
constexpr uint32_t kGunStates = 0x80131380;
constexpr uint32_t kGunBehaviours = 0x80131398;
constexpr uint32_t kGunProbe = 0x801313BC;
constexpr uint32_t kGunRanges = 0x801313C8;        // u32 by subtype
constexpr uint32_t kGunVolleyBursts = 0x801313D4;  // u8 by subtype
constexpr uint32_t kGunFireBursts = 0x801313D8;    // u8 by subtype

// ---- Carrier_work ----------------------------------------------------------------

constexpr field<uint8_t> kCarSubtype = kapu::kObjSubtype;
constexpr field<uint8_t> kCarState = kapu::kObjState;
constexpr field<uint8_t> kCarBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kCarSubState = kapu::kObjSubState;
constexpr field<uint8_t> kCarDriveStep = kapu::kObjSubStep;
constexpr field<uint16_t> kCarSubStateStep = kapu::kObjSubStateStep;
constexpr field<uint32_t> kCarStateWord = kapu::kObjStateWord;
constexpr field<uint8_t> kCarPlacement{12};
constexpr field<uint32_t> kCarPlacementWord{12};
constexpr field<uint8_t> kCarSignals{15};  // bits 2-5 the gunner's ambush signals
constexpr field<uint16_t> kCarSignalsHalf{14};  // the placement byte +14 and the signals, as one
constexpr field<int16_t> kCarSpeed = kapu::kObjVelX;   // +68
constexpr field<int16_t> kCarAccel = kapu::kObjAccelX;  // +76
constexpr field<int16_t> kCarTurnStep{102};
constexpr field<int16_t> kCarLife = stage_common::kWorkHitPoints;
constexpr field<int16_t> kCarLifeMax = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kCarLifeBefore{178};
constexpr field<uint32_t> kCarDistance = kapu::kObjDistPl0;  // squared, to the player
constexpr field<uint16_t> kCarFlags{776};
constexpr field<uint16_t> kCarRandom{778};
constexpr field<uint8_t> kCarRandomLow{778};
constexpr field<int16_t> kCarTimer{780};
constexpr field<uint16_t> kCarVolumeOwner{784};
constexpr field<int16_t> kCarCountdown{786};
constexpr uint32_t kCarVolume = 788;  // root point with y - 64 (+790)
constexpr field<uint32_t> kCarHit{796};
constexpr uint32_t kCarHitRecord = 812;
constexpr field<uint32_t> kCarGunner{828};
constexpr field<uint32_t> kCarNext{832};     // the waypoint driven to
constexpr field<uint32_t> kCarCurrent{836};  // the waypoint last reached
constexpr field<int16_t> kCarTargetX{840};
constexpr field<int16_t> kCarTargetY{842};
constexpr field<int16_t> kCarTargetZ{844};
constexpr uint32_t kCarTarget = 840;
constexpr field<int8_t> kCarAnimFrame{848};
constexpr field<uint8_t> kCarCameFrom{849};
constexpr field<uint8_t> kCarDirection{850};
constexpr field<uint8_t> kCarDirectionBefore{851};
constexpr field<uint32_t> kCarWheelWord{852};  // cleared whole; the wheel angle is its upper half
constexpr field<uint16_t> kCarWheel{854};
constexpr field<uint32_t> kCarBlockedPause{856};  // the blocked exits and the bump pause, as one
constexpr field<uint16_t> kCarBlocked{856};  // bit 15 - k: exit k blocked for one pick
constexpr field<int16_t> kCarBumpPause{858};
constexpr field<int32_t> kCarAlarmLife{860};

// Carrier_flags (+776).
constexpr uint32_t kCarDone = 0x0001;
constexpr uint32_t kCarDamageOn = 0x0002;
constexpr uint32_t kCarStarted = 0x0004;
constexpr uint32_t kCarVolumeOn = 0x0008;
constexpr uint32_t kCarTouched = 0x0010;
constexpr uint32_t kCarBumped = 0x0020;
constexpr uint32_t kCarBackTurn = 0x0040;
constexpr uint32_t kCarBackward = 0x0100;
constexpr uint32_t kCarNoRoute = 0x0200;

// The carrier's behaviours (+9).
enum : uint32_t {
  kCarIdle = 0, kCarDrive = 1, kCarBack = 2, kCarTurn = 3, kCarBackTurnB = 4, kCarStart = 5,
  kCarBrake = 6, kCarBackBrake = 7, kCarDestroyed = 8, kCarWaitPlayer = 9, kCarWaitPass = 10
};

// The carrier's data: state and behaviour tables, driving and reversing
// routines by subtype, ground probe, per-subtype route and speeds.
constexpr uint32_t kCarStates = 0x801313DC;
constexpr uint32_t kCarBehaviours = 0x801313F8;
constexpr uint32_t kCarDriveVariants = 0x80131424;
constexpr uint32_t kCarBackRoutines = 0x80131430;
constexpr uint32_t kCarProbe = 0x8013143C;
constexpr uint32_t kCarRoutes = 0x80131790;   // u32 by subtype: the waypoint array
constexpr uint32_t kCarCruise = 0x8013179C;   // i16 by subtype
constexpr uint32_t kCarAccels = 0x801317A4;   // i16 by subtype
constexpr uint32_t kCarTurnSteps = 0x801317AC;  // i16 by subtype
constexpr uint32_t kCarFirstNext = 0x801317B4;  // u8 by subtype
constexpr uint32_t kCarFirstDirection = 0x801317B7;
constexpr uint32_t kCarFirstCurrent = 0x801317BA;
constexpr uint32_t kPassPairs = 0x801317C0;     // three pairs of subtypes
constexpr uint32_t kCarAfterDrive = 0x801317C8;  // u8 by subtype
constexpr uint32_t kCarPopupBytes = 0x801317CC;
constexpr uint32_t kCarPopupWords = 0x801317D0;

// ---- St05_waypoint -----------------------------------------------------------------

constexpr uint32_t kWpBytes = 20;
constexpr field<uint8_t> kWpNumber{0};
constexpr field<int16_t> kWpX{4};
constexpr field<int16_t> kWpZ{6};
constexpr field<int16_t> kWpWidth{8};
constexpr field<int16_t> kWpDepth{10};
constexpr field<uint8_t> kWpExit{12};  // exit k at +12 + k
constexpr field<uint8_t> kWpFallback{16};
constexpr uint32_t kNoExit = 255;
constexpr uint32_t kNoPick = 4;  // the pick's answer when no exit qualifies

// ---- the shared words -----------------------------------------------------------------

constexpr uint32_t kPassFrame = 0x80138020;  // double-buffer byte when the arranging last ran
constexpr uint32_t kVolleyTurn = 0x80138024;
constexpr uint32_t kPassDistances = 0x80138028;
constexpr uint32_t kPassLock = 0x80138078;
constexpr uint32_t kPassCooldown = 0x80138080;
constexpr uint32_t kBall = 0x80138094;
constexpr uint32_t kGunnerSlots = 0x801380A0;
constexpr uint32_t kCarrierSlots = 0x801380B8;
constexpr uint32_t kPairUnderTest = 0x80137F48;  // gunners, then carriers
constexpr uint32_t kFrameByte = 0x1F800000;
// The point the gunners aim at: the one the player registers for hits.
constexpr uint32_t kPlayerHitPoint = kapu::kPl00Work + kapu::kPl00HitCentre;

// ---- the routines ------------------------------------------------------------------

uint32_t St05_gunner_main(module_instance* m, uint32_t work);
uint32_t St05_gunner_init(module_instance* m, uint32_t work);
uint32_t St05_gunner_remove(module_instance* m, uint32_t work);

uint32_t St05_gunner_act(module_instance* m, uint32_t work);
uint32_t St05_gunner_act_return(module_instance* m, uint32_t work);
uint32_t St05_gunner_idle0(module_instance* m, uint32_t work);
uint32_t St05_gunner_idle(module_instance* m, uint32_t work);
uint32_t St05_gunner_die(module_instance* m, uint32_t work);
uint32_t St05_gunner_volley(module_instance* m, uint32_t work);
uint32_t St05_gunner_fire(module_instance* m, uint32_t work);
uint32_t St05_gunner_catch(module_instance* m, uint32_t work);
uint32_t St05_gunner_pass(module_instance* m, uint32_t work);
uint32_t St05_gunner_wake(module_instance* m, uint32_t work);
uint32_t St05_gunner_signal(module_instance* m, uint32_t work);

// Helpers of the gunner's behaviours.
void gunner_flags_set(module_instance* m, uint32_t work, uint32_t bits, bool on);
void gunner_bits(module_instance* m, uint32_t work, field<uint8_t> byte, uint32_t bits, bool on);
// Counts the timer +812 down; true once it falls below 0.
bool gunner_tick(module_instance* m, uint32_t work);
// The crew ordered to behaviour `b` from its first step.
void crew_order(module_instance* m, uint32_t crew, uint32_t b);
// The crew given the gunner's angles, 208 above the gunner's root.
void crew_lift(module_instance* m, uint32_t work, uint32_t crew);

uint32_t St05_carrier_main(module_instance* m, uint32_t work);
uint32_t St05_carrier_init(module_instance* m, uint32_t work);

uint32_t St05_carrier_pick_exit(module_instance* m, uint32_t work);
uint32_t St05_carrier_side_exit(module_instance* m, uint32_t work);
uint32_t St05_carrier_reverse_route(module_instance* m, uint32_t work);
uint32_t St05_carrier_act(module_instance* m, uint32_t work);
uint32_t St05_carrier_act_parked(module_instance* m, uint32_t work);
uint32_t St05_carrier_act_alarm(module_instance* m, uint32_t work);
uint32_t St05_carrier_remove(module_instance* m, uint32_t work);
// The damage handlers, called directly by the state routines (their guest
// entries run them and report 1).
uint32_t St05_carrier_damage(module_instance* m, uint32_t work);
uint32_t St05_carrier_damage_alarm(module_instance* m, uint32_t work);

uint32_t St05_carrier_drive(module_instance* m, uint32_t work);
uint32_t St05_carrier_drive_bump(module_instance* m, uint32_t work);
uint32_t St05_carrier_drive_plain(module_instance* m, uint32_t work);
uint32_t St05_carrier_drive_stop(module_instance* m, uint32_t work);
uint32_t St05_carrier_back(module_instance* m, uint32_t work);
uint32_t St05_carrier_back_run(module_instance* m, uint32_t work);
uint32_t St05_carrier_turn(module_instance* m, uint32_t work);
uint32_t St05_carrier_back_turn(module_instance* m, uint32_t work);
uint32_t St05_carrier_start(module_instance* m, uint32_t work);
uint32_t St05_carrier_brake(module_instance* m, uint32_t work);
uint32_t St05_carrier_back_brake(module_instance* m, uint32_t work);
uint32_t St05_carrier_idle(module_instance* m, uint32_t work);
uint32_t St05_carrier_wait_player(module_instance* m, uint32_t work);
uint32_t St05_carrier_destroyed(module_instance* m, uint32_t work);
uint32_t St05_carrier_wait_pass(module_instance* m, uint32_t work);

// ---- pieces both halves' frames and start-ups share ------------------------------------

// A hit volume on the root part: the root point raised by `lift` at
// +`volume`, the hit word at +`hit`, the owner's low half at +`owner`.
struct root_volume {
  uint32_t volume;
  int32_t lift;
  uint32_t radius;
  uint32_t hit;
  uint32_t owner;
};
void register_root_volume(module_instance* m, uint32_t work, const root_volume& v);
// Starts the requested animation at `frame` when it changed, else advances it.
void animate(module_instance* m, uint32_t work, uint32_t frame);
// The model's scale words (0x200 on each axis, colour 0) at +344.
void scale_reset(module_instance* m, uint32_t work);
void clear8(module_instance* m, uint32_t at);

// ---- helpers of the carrier's behaviours -------------------------------------------

// The reach radius of a waypoint, squared (about 1448 units).
constexpr int32_t kWpReach = 0x200000;
// The squared distance from the carrier to a waypoint (32-bit, wrapping).
int32_t waypoint_dist(module_instance* m, uint32_t work, uint32_t waypoint);
// The subtype's cruising speed.
int32_t cruise_speed(module_instance* m, uint32_t work);
// Half the subtype's acceleration, the driving and reversing change per frame.
int32_t half_accel(module_instance* m, uint32_t work);
// A move along the heading by `speed` (negative: backward).
void carrier_move(module_instance* m, uint32_t work, int32_t speed);
// Speeds up by the change per frame below the cruising speed, then moves
// forward (or backward).
void carrier_speed_move(module_instance* m, uint32_t work, bool backward);
void carrier_flags_set(module_instance* m, uint32_t work, uint32_t bits, bool on);
void gunner_role_set(module_instance* m, uint32_t work, uint32_t bits, bool on);
// A new behaviour: its steps restart.
void carrier_behaviour(module_instance* m, uint32_t work, uint32_t behaviour);

// The advance to exit `d` (0-3, or 4: the waypoint's fallback) of the
// waypoint just reached.
void carrier_advance(module_instance* m, uint32_t work, uint32_t d);

}  // namespace q5_st05

// Stage 05's gunship: a flying enemy in a 960-byte work that hovers until
// its fight begins, patrols a rectangular course above the street, rears
// up and fires pairs of shots at the player ahead, sways and banks in its
// turns, and crashes with smoke, explosions and a wreck when its hit points
// run out. Its state and phase routines take the work and its extension
// (work + 808).
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {

// ---- the stage's data ------------------------------------------------------------
constexpr uint32_t kGunshipStates = 0x801318F4;  // 3 routines by +8
constexpr uint32_t kGunshipPhases = 0x80131900;  // 4 routines by +9
constexpr uint32_t kGunshipPlaces = 0x80131910;  // {x, y, z, heading} by signed +12
constexpr uint32_t kGunshipProbe = 0x80131920;   // collision parameters of the ground queries
constexpr uint32_t kGunshipSway = 0x8013192C;    // 36 bank angles

// ---- the work ----------------------------------------------------------------------
constexpr uint32_t kGunshipExt = 808;
constexpr field<int16_t> kGunshipPitch = kapu::kObjAngleX;  // +84, 0..512
constexpr field<int16_t> kGunshipBank = kapu::kObjAngleZ;   // +88
constexpr field<int16_t> kGunshipLife = stage_common::kWorkHitPoints;
constexpr field<int16_t> kGunshipLifeMax = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kGunshipLifeBefore{178};
constexpr uint32_t kGunshipRefPoint = 384;
constexpr field<uint16_t> kGunshipFlags{808};
constexpr field<uint16_t> kGunshipRandom{810};
constexpr field<int16_t> kGunshipTimer{812};
constexpr field<int16_t> kGunshipHold{814};
constexpr field<int16_t> kGunshipShots{816};
constexpr field<int16_t> kGunshipCrashFrames{818};
constexpr field<int16_t> kGunshipSwayIndex{820};
constexpr field<uint16_t> kGunshipRadius{824};
constexpr field<int16_t> kGunshipClimb{826};
constexpr field<int16_t> kGunshipDescent{828};
constexpr field<int16_t> kGunshipFall{830};
constexpr field<uint32_t> kGunshipContact{832};
constexpr field<int32_t> kGunshipOnGround{836};
constexpr field<uint32_t> kGunshipHit{840};
constexpr uint32_t kGunshipAttack = 848;

// +808.
constexpr uint32_t kGunshipDone = 0x0001;
constexpr uint32_t kGunshipVulnerable = 0x0002;
constexpr uint32_t kGunshipHitNow = 0x0004;
constexpr uint32_t kGunshipOnCourse = 0x0008;
constexpr uint32_t kGunshipHolding = 0x0010;
constexpr uint32_t kGunshipTurnRight = 0x0020;
constexpr uint32_t kGunshipTurnLeft = 0x0040;
constexpr uint32_t kGunshipAttackWanted = 0x0080;
constexpr uint32_t kGunshipReared = 0x0100;
constexpr uint32_t kGunshipDestroyed = 0x0200;
constexpr uint32_t kGunshipCrashPose = 0x0400;
constexpr uint32_t kGunshipApproached = 0x0800;

// The quadrant of a heading for the course test.
inline uint32_t gunship_quadrant(int32_t heading) { return uint32_t((heading + 512) >> 10) & 3; }

// The point `ahead` (the move routines' units) along `heading` from the
// 16.16 position, at y 0, as i16 at `probe`; `scratch` holds 24 bytes of
// 16.16 vectors on the way.
void gunship_probe(module_instance* m, uint32_t work, uint32_t heading, uint32_t ahead, uint32_t scratch,
                   uint32_t probe);

// ---- frame, set-up, flight and its per-frame parts ----------------------------------
uint32_t St05_gunship_main(module_instance* m, uint32_t work);
uint32_t St05_gunship_init(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_fly(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_damage(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_hold_course(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_course_test(module_instance* m, uint32_t x, uint32_t z, uint32_t quadrant);
uint32_t St05_gunship_gun(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_turn_bank(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_height(module_instance* m, uint32_t work, uint32_t ext);

// ---- flight phases ----------------------------------------------------------------
uint32_t St05_gunship_wait(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_attack_run(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_turn(module_instance* m, uint32_t work, uint32_t ext);
uint32_t St05_gunship_crash(module_instance* m, uint32_t work, uint32_t ext);

}  // namespace q5_st05

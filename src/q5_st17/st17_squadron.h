// Stage 17's squadron: five craft of the 960-byte pool (class 50) that fly
// in as a V, fly a corkscrew, a weave and dives, fire shot pairs, crash
// when shot down and report their loss to the owner that launched them.
// The owner and the spawner are the stage's other objects: they read and
// write the bytes named here.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st17/prelude.h"

namespace q5_st17 {

// ---- the craft's work ------------------------------------------------------
// Mode +8 (0 set-up, 1 active, 2 release), phase +9 (0 attack, 1 crash),
// +10 the flight pattern (attack) or the crash step, +11 the pattern's step.
constexpr field<uint8_t> kSqFormation{12};  // formation index 0..4
constexpr field<uint8_t> kSqSide{13};       // bit 0: the wobble's start range; the weave's side
constexpr field<int8_t> kSqGroupSize{14};   // group size the owner assigns (the spawner: 5)
constexpr field<uint8_t> kSqAssigned{15};   // the owner's assignment flag (the spawner: 0)
constexpr field<int16_t> kSqBank = kapu::kObjAngleZ;  // +88
constexpr field<uint8_t> kSqAnimControl = kapu::kObjAnimControl;  // 255: the hold frame
constexpr field<uint32_t> kSqRecord = kapu::kObjGroundRec;  // +120

// The control block at +776, the routines' second argument (offsets are of
// the work).
constexpr uint32_t kSqCtrl = 776;
constexpr field<uint32_t> kSqOwner{776};
constexpr field<uint16_t> kSqFlags{780};
constexpr field<uint16_t> kSqRandom{782};  // this frame's rand()
constexpr field<uint16_t> kSqContactPower{784};
constexpr field<int16_t> kSqFireCount{786};
constexpr field<int16_t> kSqWobble{788};  // bank wobble index, -1 none
constexpr field<int16_t> kSqCount{790};
constexpr field<int16_t> kSqCount2{792};
constexpr field<int16_t> kSqAccelX{794};
constexpr field<int16_t> kSqAccelY{796};
constexpr field<int16_t> kSqAccelZ{798};
constexpr field<int16_t> kSqRadiusSpeed{800};
constexpr field<int16_t> kSqRadius{802};  // the spiral's radius; the dive's script choice
constexpr field<int16_t> kSqAngle{804};
constexpr field<int16_t> kSqAngleSpeed{806};
constexpr field<int16_t> kSqHomeX{808};
constexpr field<int16_t> kSqHomeY{810};
constexpr field<int16_t> kSqHomeZ{812};
constexpr field<uint32_t> kSqHitWord{816};
constexpr field<uint32_t> kSqMarkWord{820};
constexpr uint32_t kSqHitRecord = 824;  // 16 bytes

// Flags +780.
constexpr uint32_t kSqPhaseDone = 0x01;
constexpr uint32_t kSqVulnerable = 0x02;
constexpr uint32_t kSqHit = 0x04;
constexpr uint32_t kSqFiring = 0x08;
constexpr uint32_t kSqDestroyed = 0x10;
constexpr uint32_t kSqCrashing = 0x20;
constexpr uint32_t kSqReposition = 0x40;
constexpr uint32_t kSqFlyBySounded = 0x80;

// ---- the owner's bytes -------------------------------------------------------
constexpr field<uint8_t> kSqOwnerState{9};     // the fly-in waits for 2, then 3
constexpr field<uint8_t> kSqOwnerLost{12};     // bit n: craft n released
constexpr field<int8_t> kSqOwnerShortcut{14};  // > 0: the fly-in skips to its wait; 2 releases it
constexpr field<int8_t> kSqOwnerSync{15};      // the weave's count of members still weaving

inline void sq_set_flags(guest_rec& w, uint32_t bits) { w.set(kSqFlags, w.get(kSqFlags) | bits); }
inline void sq_clear_flags(guest_rec& w, uint32_t bits) { w.set(kSqFlags, w.get(kSqFlags) & ~bits); }

uint32_t St17_squadron_main(module_instance* m, uint32_t work);
uint32_t St17_squadron_init(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_act(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_release(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_damage(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_crash(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_attack(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_fire_pair(module_instance* m, uint32_t work);
uint32_t St17_squadron_muzzle_flash(module_instance* m, uint32_t pos);
uint32_t St17_squadron_entry(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_spiral(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_weave(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_dive(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_dive_script_a(module_instance* m, uint32_t work, uint32_t ctrl);
uint32_t St17_squadron_dive_script_b(module_instance* m, uint32_t work, uint32_t ctrl);

}  // namespace q5_st17

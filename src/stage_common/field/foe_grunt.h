// Foe_grunt, the field and city stages' small enemy: it waits where it was
// placed, wakes when struck or signalled, runs from the player and now and
// then jumps, is knocked back by strong hits and, its hit points gone,
// falls, bounces and lies smoking until the player has left it behind. A
// 960-byte work; each copy runs on its overlay's tables.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// The family's fields of the 960-byte work.
constexpr field<uint8_t> kGruntVariant = kapu::kObjSubtype;
constexpr field<uint8_t> kGruntBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kGruntSubState = kapu::kObjSubState;
constexpr field<uint8_t> kGruntSubCounter = kapu::kObjSubStep;  // smoke row while lying
constexpr field<uint16_t> kGruntSubStateStep = kapu::kObjSubStateStep;
constexpr field<int16_t> kGruntSpeed = kapu::kObjVelX;        // forward
constexpr field<int16_t> kGruntVSpeed = kapu::kObjVelY;       // vertical, negative up
constexpr field<int16_t> kGruntGravity = kapu::kObjAccelY;
constexpr field<uint32_t> kGruntTurnWord{100};     // cleared at init
constexpr field<int16_t> kGruntDrift{102};
constexpr field<int16_t> kGruntLife = stage_common::kWorkHitPoints;
constexpr field<uint32_t> kGruntAnimTable{120};
constexpr field<int16_t> kGruntStartLife = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kGruntLifeBefore{178};
constexpr field<uint8_t> kGruntAirMark{272};     // 7 in a jump or fall, 6 after a jump
constexpr field<uint16_t> kGruntFlags{840};      // kGrunt... below
constexpr field<uint16_t> kGruntRandom{842};
constexpr field<int16_t> kGruntCounter{844};     // frames, or the smoke clock
constexpr field<int16_t> kGruntFlightClock{848};  // cleared when a jump or fall starts
constexpr field<int16_t> kGruntStagger{850};     // damage since the last knock-back
constexpr uint32_t kGruntBody = 852;             // the body volume's point
constexpr field<int16_t> kGruntBodyY{854};
constexpr field<uint32_t> kGruntHit{860};        // hit word of the body volume
constexpr field<uint32_t> kGruntHitMark{864};
constexpr uint32_t kGruntHitSource = 868;        // the attacker's point
constexpr uint32_t kGruntReceiver = 876;         // hit receiver record
constexpr field<int16_t> kGruntBlasts{892};      // landing explosions so far
constexpr field<int16_t> kGruntLifeTimer{894};

// State flags +840.
constexpr uint32_t kGruntReturn = 0x001;       // back to fleeing
constexpr uint32_t kGruntBodyOn = 0x002;       // the body volume is registered
constexpr uint32_t kGruntVulnerable = 0x004;
constexpr uint32_t kGruntStaggers = 0x008;
constexpr uint32_t kGruntSignal = 0x010;       // woken from outside the family
constexpr uint32_t kGruntFalling = 0x020;
constexpr uint32_t kGruntLanded = 0x040;       // this fall has landed once
constexpr uint32_t kGruntLandedBefore = 0x080;
constexpr uint32_t kGruntAwake = 0x100;

// Behaviour numbers (+9).
constexpr uint32_t kGruntWait = 0;
constexpr uint32_t kGruntJump = 1;
constexpr uint32_t kGruntLeapBack = 2;
constexpr uint32_t kGruntFall = 3;
constexpr uint32_t kGruntFlee = 4;

// A copy's data: the behaviour table by +9, the animation table, the four
// smoke-clock values, four rows of four smoke joints and the four debris
// joints.
struct foe_grunt_tables {
  uint32_t behaviours;
  uint32_t animations;
  uint32_t smoke_clock;
  uint32_t smoke_joints;
  uint32_t debris_joints;
};

// Mode 0: sets the grunt up by its variant and runs its first frame.
uint32_t Foe_grunt_init(module_instance* m, const foe_grunt_tables& c, uint32_t obj);
// Mode 1: the grunt's frame.
uint32_t Foe_grunt_main(module_instance* m, const foe_grunt_tables& c, uint32_t obj);
// Turns the hit received into hit-point loss, a stagger, a knock-back or
// death (called by the frame routine only).
uint32_t Foe_grunt_damage(module_instance* m, const foe_grunt_tables& c, uint32_t obj);
// The behaviours: waiting, a forward jump, a leap backwards, the fall of a
// dead body and fleeing.
uint32_t Foe_grunt_wait(module_instance* m, uint32_t obj);
uint32_t Foe_grunt_jump(module_instance* m, uint32_t obj);
uint32_t Foe_grunt_leap_back(module_instance* m, uint32_t obj);
uint32_t Foe_grunt_fall(module_instance* m, const foe_grunt_tables& c, uint32_t obj);
uint32_t Foe_grunt_flee(module_instance* m, uint32_t obj);
// The city stage's fall: the body settles once the animation frame
// record's first byte is 0, and the smoke row moves on only while the body
// still smokes (its third landing explosion stops both).
uint32_t Foe_grunt_down(module_instance* m, const foe_grunt_tables& c, uint32_t obj);

}  // namespace stage_common

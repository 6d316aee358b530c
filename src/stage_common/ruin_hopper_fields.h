// The ruin hopper's fields of its 960-byte work and the small pieces its
// control and behaviour routines share.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"

namespace stage_common {

constexpr field<int16_t> kHopperForward = kapu::kObjVelX;
constexpr field<int16_t> kHopperVertical = kapu::kObjVelY;
constexpr field<uint32_t> kHopperSpeeds{68};  // forward and vertical in one store
constexpr field<int16_t> kHopperSide = kapu::kObjVelZ;
constexpr field<int16_t> kHopperMeter{178};  // flip meter, decays by 1 a frame
constexpr uint32_t kHopperSight = 840;
constexpr field<uint32_t> kHopperSeen{856};
constexpr field<uint32_t> kHopperContact{860};
constexpr uint32_t kHopperVolume = 864;
constexpr field<int16_t> kHopperVolumeY{866};
constexpr uint32_t kHopperReceiver = 872;
constexpr field<uint32_t> kHopperHitWord{kHopperReceiver};
constexpr field<uint32_t> kHopperAttackWord{888};
constexpr field<uint32_t> kHopperTimerWord{892};  // idle and walk timers in one store
constexpr field<int16_t> kHopperIdleTimer{892};
constexpr field<int16_t> kHopperWalkTimer{894};
constexpr field<int16_t> kHopperAttackTimer{896};
constexpr field<int16_t> kHopperBackTimer{898};
constexpr field<int16_t> kHopperTurnTarget{900};
constexpr field<int16_t> kHopperBackDamage{902};

// Contact bits of the frame (+860).
constexpr uint32_t kHopperWall = 0x1;
constexpr uint32_t kHopperStanding = 0x2;
constexpr uint32_t kHopperLedge = 0x4;

// Behaviours (+9), the release mode and the animations.
constexpr uint32_t kHopperIdle = 0;
constexpr uint32_t kHopperWalk = 1;
constexpr uint32_t kHopperTurn = 2;
constexpr uint32_t kHopperApproach = 3;
constexpr uint32_t kHopperAttack = 4;
constexpr uint32_t kHopperBack = 5;
constexpr uint32_t kHopperFlungOver = 6;
constexpr uint32_t kHopperOnBack = 7;
constexpr uint32_t kHopperFlungUpright = 8;
constexpr uint32_t kHopperReleaseMode = 2;
constexpr uint32_t kHopperAnimFlung = 3;
constexpr uint32_t kHopperAnimOnBack = 4;
constexpr uint32_t kHopperAnimUpright = 5;

// The body's attack word: 0x1000000 with a power byte of the class record.
constexpr uint32_t kHopperPowerBase = 0x01000000;
inline void hopper_power(module_instance* m, uint32_t work, field<uint8_t> power) {
  guest_rec{m, work}.set(kHopperAttackWord,
                         kHopperPowerBase | guest_rec{m, ruin_class_row(m, work, 0)}.get(power));
}

// A new behaviour at its sub-state 0 (the bytes +9 and +10).
inline void hopper_enter(guest_rec w, uint32_t behaviour) {
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubState, 0);
}

// A move by the three speeds.
inline void hopper_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kHopperForward)), uint32_t(w.get(kHopperVertical)),
                uint32_t(w.get(kHopperSide)));
}

}  // namespace stage_common

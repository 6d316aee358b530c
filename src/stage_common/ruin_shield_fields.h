// The ruin shield's fields of its 960-byte work and the small pieces its
// control and mode routines share.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {

constexpr field<uint8_t> kShieldHomeGuard = kapu::kObjSubtype;  // not 0: keeps to its home
constexpr field<uint8_t> kShieldPlacement{12};  // low 3 bits x 512: the starting heading
constexpr field<uint16_t> kShieldGroundStates{116};  // +116 and +117 in one store
constexpr field<int16_t> kShieldPrevHitPoints{178};
constexpr uint32_t kShieldBodyPoint = kapu::kObjPartPos;      // part 0, +384
constexpr uint32_t kShieldMuzzlePoint = kapu::kObjPartPos + 8;  // part 1, +392
constexpr field<uint16_t> kShieldFlags{840};
constexpr field<uint16_t> kShieldRandom{842};
constexpr field<int16_t> kShieldTimer{844};
constexpr field<uint32_t> kShieldTimerWord{844};  // +844 and +846 in one store
constexpr field<int16_t> kShieldFlight{846};
constexpr field<int16_t> kShieldCooldown{848};
constexpr field<uint32_t> kShieldBlowDir{852};
constexpr field<uint16_t> kShieldBodyPower{856};
constexpr field<int16_t> kShieldBodySum{858};
constexpr field<uint16_t> kShieldGuardPower{860};
constexpr field<int16_t> kShieldGuardSum{862};
constexpr uint32_t kShieldVolume = 864;
constexpr field<int16_t> kShieldVolumeX{864};
constexpr field<int16_t> kShieldVolumeZ{868};
constexpr uint32_t kShieldBodyRecv = 872;
constexpr uint32_t kShieldGuardRecv = 888;
constexpr field<uint32_t> kShieldBodyHit{kShieldBodyRecv};
constexpr field<uint32_t> kShieldGuardHit{kShieldGuardRecv};
constexpr uint32_t kShieldSight = 904;
constexpr uint32_t kShieldHome = 920;
constexpr field<int16_t> kShieldHomeX{920};
constexpr field<int16_t> kShieldHomeZ{924};

// Flag bits (+840).
constexpr uint32_t kShieldBodyOn = 0x01;
constexpr uint32_t kShieldGuardOn = 0x02;
constexpr uint32_t kShieldBlowFront = 0x08;
constexpr uint32_t kShieldBlowBehind = 0x10;
constexpr uint32_t kShieldSeesPlayer = 0x20;

// Modes (+8).
constexpr uint32_t kShieldWatchMode = 1;
constexpr uint32_t kShieldAttackMode = 2;
constexpr uint32_t kShieldGuardMode = 3;
constexpr uint32_t kShieldBrokenMode = 4;
constexpr uint32_t kShieldKnockMode = 5;
constexpr uint32_t kShieldWalkMode = 6;
constexpr uint32_t kShieldDieMode = 7;

// The receivers' results.
constexpr uint32_t kShieldNoBlow = 0;
constexpr uint32_t kShieldAbsorbed = 1;
constexpr uint32_t kShieldKnocked = uint32_t(-1);

// Class record bytes.
constexpr field<uint8_t> kShieldClassHp{8};        // x 16
constexpr field<uint8_t> kShieldClassKnock{9};     // body sum threshold
constexpr field<uint8_t> kShieldClassGuard{10};    // guard sum limit
constexpr field<uint8_t> kShieldClassBodyPower{11};
constexpr field<uint8_t> kShieldClassGuardPower{12};

constexpr uint32_t kShieldReverse = 0x800;
constexpr uint32_t kShieldSoundBlocked = 163;
constexpr uint32_t kShieldAnimBroken = 9;

// The mode with behaviour 0 in one store.
inline void shield_mode(guest_rec w, uint32_t mode) { w.set(kObjStateBehaviour, mode); }
inline bool shield_home(guest_rec w) { return w.get(kShieldHomeGuard) != 0; }
inline bool anim_ended(guest_rec w) { return (w.get(kapu::kObjAnimControl) & 0x80) != 0; }
inline void shield_next(guest_rec w) { w.set(kObjBehaviour, w.get(kObjBehaviour) + 1); }
inline void shield_flag(guest_rec w, uint32_t bit, bool on) {
  const uint32_t f = w.get(kShieldFlags);
  w.set(kShieldFlags, on ? (f | bit) : (f & ~bit));
}
// The random time of a behaviour: 30 to 61 frames.
inline uint32_t shield_random_time(guest_rec w) { return (w.get(kShieldRandom) & 31) + 30; }

// Moves the halfword position by `speed` along `angle` (>> `shift`).
inline void shield_slide(module_instance* m, uint32_t work, uint32_t angle, int32_t speed,
                         int32_t shift = 12) {
  guest_rec w{m, work};
  const int32_t dx = (int32_t(rsin(m, angle)) * speed) >> shift;
  const int32_t dz = (int32_t(rcos(m, angle)) * speed) >> shift;
  w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPosX) + dx));
  w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) + dz));
}

// The heading turned toward `point` by at most `limit`; the step taken.
inline int32_t shield_turn_to(module_instance* m, uint32_t work, uint32_t point, uint32_t limit) {
  guest_rec w{m, work};
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, point, heading, limit));
  w.set(kapu::kObjHeading, (heading + uint32_t(d)) & port::kAngleMask);
  return d;
}

}  // namespace stage_common

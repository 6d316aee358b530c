// The gunner's behaviour control: the two control states with the choice
// after a finished behaviour, the idle turn with its carrier, and the death
// that sets the crew loose.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kAngleMask = 0xFFF;
constexpr int32_t kPassCooldownAfterCatch = 240;

// The idle turn toward a point 256 ahead of the carrier, in 32 frames.
constexpr uint32_t kAheadPoint = 0x80137F30;
constexpr uint32_t kAheadVector = 0x80137F38;
constexpr int32_t kAheadDistance = 256;
constexpr uint32_t kFullTurn = 2048;
constexpr int32_t kIdleFrames = 32;
constexpr uint32_t kIdleTurnShift = 5;

// The death.
constexpr uint32_t kDieAnim = 10;
constexpr int32_t kDieFrames = 60;
constexpr int32_t kCrewLooseAt = 43;
constexpr uint32_t kCrewHidden = 15;
constexpr uint32_t kCrewLooseSubtype = 1, kCrewLooseRoutine = 1;
constexpr uint32_t kCrewLooseKick = uint32_t(-768), kCrewLooseRise = uint32_t(-1024);
constexpr uint32_t kSoundCrewLoose = 228;
constexpr uint32_t kBallDropped = 3;
constexpr uint32_t kDeathFxFlags = 5, kDeathFxClass = 128, kDeathFxSubtype = 66;
constexpr uint32_t kRunDrawn = 0x03;
constexpr uint32_t kPartOne = kapu::kObjPartPos + 8;

bool alerted(guest_rec& w) {
  return (w.get(kGunFlags) & kGunTouched) || (w.get(kGunRole) & kRoleAlert) ||
         (w.get(kGunAlerts) & kAlertOn);
}

// The attack of the pair when alerted (the alert taken), else its idle.
uint32_t pair_choice(guest_rec& w, uint32_t idle, uint32_t attack) {
  if (!alerted(w)) return idle;
  w.set(kGunAlerts, w.get(kGunAlerts) & ~kAlertOn);
  return attack;
}

// What both control states run: touch test, behaviour, the choice after a
// finished one, the countdowns.
void control(module_instance* m, uint32_t work, bool returning) {
  guest_rec w{m, work};
  const uint32_t hit = func_800364B0(m, work + kGunHitRecord, work, uint32_t(w.get(kapu::kObjHeading)));
  gunner_flags_set(m, work, kGunTouched, hit != 0);
  run_state(m, kGunBehaviours, work, kGunBehaviour.offset);
  if (w.get(kGunFlags) & kGunDone) {
    uint32_t next = w.get(kGunBehaviour);
    if (returning) {
      next = kGunIdle;
    } else {
      switch (next) {
        case kGunIdle:
        case kGunVolley: next = pair_choice(w, kGunIdle, kGunVolley); break;
        case kGunCatch:
          store_u32(m, kPassLock, 0);
          store_u32(m, kPassCooldown, kPassCooldownAfterCatch);
          [[fallthrough]];
        case kGunIdle0:
        case kGunFire:
        case kGunPass: next = pair_choice(w, kGunIdle0, kGunFire); break;
        default: break;
      }
    }
    w.set(kGunBehaviour, next);
    w.set(kGunSubStateStep, 0);
    gunner_flags_set(m, work, kGunDone, false);
  }
  if (w.get(kGunCountdown) != 0) w.set(kGunCountdown, uint32_t(w.get(kGunCountdown) - 1));
  if (w.get(kGunShotCooldown) != 0)
    w.set(kGunShotCooldown, uint32_t(w.get(kGunShotCooldown) - 1));
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------

void gunner_flags_set(module_instance* m, uint32_t work, uint32_t bits, bool on) {
  guest_rec w{m, work};
  const uint32_t f = w.get(kGunFlags);
  w.set(kGunFlags, on ? (f | bits) : (f & ~bits));
}

void gunner_bits(module_instance* m, uint32_t work, field<uint8_t> byte, uint32_t bits, bool on) {
  guest_rec w{m, work};
  const uint32_t v = w.get(byte);
  w.set(byte, on ? (v | bits) : (v & ~bits));
}

bool gunner_tick(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kGunTimer, uint32_t(w.get(kGunTimer) - 1));
  return w.get(kGunTimer) < 0;
}

void crew_order(module_instance* m, uint32_t crew, uint32_t b) {
  guest_rec c{m, crew};
  c.set(kapu::kObjBehaviour, b);
  c.set(kapu::kObjSubStateStep, 0);
}

void crew_lift(module_instance* m, uint32_t work, uint32_t crew) {
  constexpr int32_t kCrewAbove = 208;
  copy8(m, work + kapu::kObjAngles, crew + kapu::kObjAngles);
  guest_rec c{m, crew};
  c.set(kapu::kObjPosY, uint32_t(guest_rec{m, work + kapu::kObjPartPos}.get(kapu::kSvY) - kCrewAbove));
  c.set(kapu::kObjPos16Y, port::load_u16(m, crew + kapu::kObjPosY.offset) << 16);
}

// ---- the states and behaviours -----------------------------------------------------------

// State 1: the behaviour, then after a finished one the next of its pair
// (idle or attack, by the alerts); a finished catch frees the passing.
uint32_t St05_gunner_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  control(m, work, false);
  return 0;
}

// State 5 (the ambush start): as state 1, every finished behaviour going
// back to the idle.
uint32_t St05_gunner_act_return(module_instance* m, uint32_t work) {
  fn_frame f(m);
  control(m, work, true);
  return 0;
}

// Behaviour 0: the idle of the free-fire pair.
uint32_t St05_gunner_idle0(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return St05_gunner_idle(m, work);
}

// Behaviour 1: turns over 32 frames to face ahead of the carrier, then
// keeps its carrier's heading; finishes once alerted.
uint32_t St05_gunner_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t carrier = w.get(kGunCarrier);
  guest_rec p{m, carrier};
  uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, 0);
    w.set(kGunSubState, 1);
    w.set(kGunVolumeOwner, 0);
    w.set(kGunTimer, uint32_t(kIdleFrames));
    copy8(m, carrier + kapu::kObjPos, kAheadPoint);
    copy8(m, carrier + kapu::kObjPos16, kAheadVector);
    copy8(m, carrier + kapu::kObjPos16 + kPosBytes, kAheadVector + kPosBytes);
    func_8002FFC4(m, kAheadPoint, kAheadVector, uint32_t(p.get(kapu::kObjHeading)), kAheadDistance,
                  0, 0);
    const int32_t t = port::sext16(func_80031BEC(m, work + kapu::kObjPos, kAheadPoint,
                                                 uint32_t(w.get(kapu::kObjHeading)), kFullTurn));
    w.set(kGunTurn, uint32_t(t >> kIdleTurnShift));
    sub_state = 1;
  }
  if (sub_state == 1) {
    if (!gunner_tick(m, work)) {
      w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + w.get(kGunTurn)) & kAngleMask);
    } else {
      w.set(kGunSubState, 2);
      w.set(kapu::kObjHeading, uint32_t(p.get(kapu::kObjHeading)));
    }
  } else if (sub_state != 2) {
    return 0;
  }
  if (alerted(w)) gunner_flags_set(m, work, kGunDone, true);
  return 0;
}

// Behaviour 2: the death: no more drawing; on the 18th frame the crew goes
// loose as a free enemy, thrown back and up; on the 61st the ball is
// dropped, the effect made and the gunner hidden (freed with bit 9).
uint32_t St05_gunner_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t carrier = w.get(kGunCarrier);
  const uint32_t crew = w.get(kGunCrew);
  uint32_t sub_state = w.get(kGunSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kDieAnim);
    w.set(kGunSubState, 1);
    w.set(kGunVolumeOwner, 0);
    w.set(kGunTimer, uint32_t(kDieFrames));
    w.set(kapu::kObjHeading, uint32_t(guest_rec{m, carrier}.get(kapu::kObjHeading)));
    gunner_flags_set(m, work, kGunNoDraw, true);
    func_80052528(m, work);
    // A gunner without a crew skips every crew step (see its start-up).
    if (crew != 0) guest_rec{m, crew}.set(kapu::kObjBehaviour, kCrewHidden);
    sub_state = 1;
  }
  if (sub_state != 1) return 0;
  if (w.get(kGunTimer) == kCrewLooseAt && crew != 0) {
    gunner_flags_set(m, work, kGunCrewHeld, false);
    guest_rec c{m, crew};
    c.set(kapu::kObjState, 0);
    c.set(kapu::kObjSubtype, kCrewLooseSubtype);
    c.set(kapu::kObjRoutine, kCrewLooseRoutine);
    c.set(kapu::kObjHeading, uint32_t(guest_rec{m, carrier}.get(kapu::kObjHeading)));
    copy8(m, work + kPartOne, crew + kapu::kObjPos);
    c.set(kapu::kObjPos16X, uint32_t(c.get(kapu::kObjPosX)) << 16);
    c.set(kapu::kObjPos16Y, uint32_t(c.get(kapu::kObjPosY)) << 16);
    c.set(kapu::kObjPos16Z, uint32_t(c.get(kapu::kObjPosZ)) << 16);
    func_8002FEA4(m, crew, kCrewLooseKick, kCrewLooseRise, 0);
    Sound_call2(m, kSoundCrewLoose, work + kapu::kObjPos);
  }
  if (!gunner_tick(m, work)) return 0;
  if (w.get(kGunAlerts) & kAlertHoldsBall) {
    const uint32_t ball = load_u32(m, kBall);
    guest_rec b{m, ball};
    b.set(kapu::kObjBehaviour, kBallDropped);
    b.set(kapu::kObjSubStateStep, 0);
    copy8(m, work + kapu::kObjPos, ball + kapu::kObjPos);
    copy8(m, work + kapu::kObjPos16, ball + kapu::kObjPos16);
    copy8(m, work + kapu::kObjPos16 + kPosBytes, ball + kapu::kObjPos16 + kPosBytes);
  }
  const uint32_t fx = func_80031618(m);
  w.set(kGunEffect, fx);
  if (fx != 0) {
    guest_rec e{m, fx};
    e.set(kapu::kObjFlags, kDeathFxFlags);
    e.set(kapu::kObjClass, kDeathFxClass);
    e.set(kapu::kObjSubtype, kDeathFxSubtype);
    copy8(m, work + kapu::kObjPartPos, fx + kapu::kSmallPos2);
  }
  if (w.get(kGunFlags) & kGunFreesItself) func_80031824(m, work);
  w.set(kGunAlerts, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kRunDrawn);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gunner_control,
    PORT_FN(0x80111F80, St05_gunner_act),
    PORT_FN(0x8011214C, St05_gunner_act_return),
    PORT_FN(0x80112264, St05_gunner_idle0),
    PORT_FN(0x80112284, St05_gunner_idle),
    PORT_FN(0x80112444, St05_gunner_die))

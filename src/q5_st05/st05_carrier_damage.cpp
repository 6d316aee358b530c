// The carrier's damage handlers: the 16-bit one that can destroy the
// carrier, and the alarm one that raises the stage's alarm and sends every
// parked alarm carrier off driving.
#include <cstdint>

#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/obj_call_ret1.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kFlagAlarm = 1541;
constexpr uint32_t kFlagAlarmShown = 1552;
constexpr uint32_t kAlarmWindow = 4, kAlarmMessage = 5;
constexpr uint32_t kAlarmCooldown = 8;
constexpr uint32_t kStartDriving = 0x00000501;  // state 1, behaviour 5, steps 0
constexpr uint32_t kPopupHeight = 96;
constexpr uint32_t kDamagedOff = kCarDamageOn | kCarStarted;
constexpr uint32_t kSoundBeaten = 162;

void sound(module_instance* m, uint32_t work, uint32_t id) {
  Sound_call2(m, id, work + kapu::kObjPos);
}

void gunner_alerts_or(module_instance* m, uint32_t work, uint32_t bits) {
  guest_rec g{m, guest_rec{m, work}.get(kCarGunner)};
  g.set(kGunAlerts, g.get(kGunAlerts) | bits);
}

bool gunner_passes(module_instance* m, uint32_t work) {
  return (guest_rec{m, guest_rec{m, work}.get(kCarGunner)}.get(kGunRole) & kRolePasser) != 0;
}

// A damaging hit shows: the carrier flashes and asks its gunner to.
void flash(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kapu::kObjColour, kColourHitFlash);
  gunner_alerts_or(m, work, kAlertFlash);
}

}  // namespace

// The hit of this frame on the carrier's 16-bit life: a blow without a kind
// only sounds; a beaten carrier is destroyed unless its gunner is passing
// the ball.
uint32_t St05_carrier_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kCarHit);
  const uint32_t d = hit & kHitDamageBits;
  if (d == 0) return 0;
  if (!(hit & kAttackWeaponKinds)) {
    sound(m, work, kSoundBlowIgnored);
    return 0;
  }
  gunner_alerts_or(m, work, kAlertOn);
  const int32_t life = w.get(kCarLife);
  bool beaten = true;
  if (life >= 1) {
    w.set(kCarLifeBefore, uint32_t(life));
    w.set(kCarLife, uint32_t(life) - d);
    beaten = w.get(kCarLife) < 1;
  }
  if (!beaten || gunner_passes(m, work)) {
    sound(m, work, kSoundBlowCounts);
  } else {
    sound(m, work, kSoundBeaten);
    w.set(kCarSubStateStep, 0);
    w.set(kCarBehaviour, kCarDestroyed);
    w.set(kCarFlags, (w.get(kCarFlags) & ~kDamagedOff) | kCarStarted);
    guest_rec{m, w.get(kCarGunner)}.set(kGunRole, kRoleCarrierGone);
  }
  flash(m, work);
  return 0;
}

// The hit of this frame on the alarm carrier's 32-bit life: beaten, it
// raises the alarm (the message once); with the alarm raised the carrier
// starts driving, its gunner idles, and a popup shows.
uint32_t St05_carrier_damage_alarm(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kCarHit);
  const uint32_t d = hit & kHitDamageBits;
  if (d != 0) {
    if (!(hit & kAttackWeaponKinds)) {
      sound(m, work, kSoundBlowIgnored);
    } else {
      gunner_alerts_or(m, work, kAlertOn);
      const int32_t life = w.get(kCarAlarmLife) - int32_t(d);
      w.set(kCarAlarmLife, uint32_t(life));
      if (life > 0 || gunner_passes(m, work)) {
        sound(m, work, kSoundBlowCounts);
      } else {
        sound(m, work, kSoundBeaten);
        Sce_flag_on(m, kFlagAlarm);
        if (!Sce_flag_test(m, kFlagAlarmShown)) {
          MojiTaskExec2(m, kAlarmWindow, kAlarmMessage);
          Sce_flag_on(m, kFlagAlarmShown);
          store_u32(m, kPassLock, 0);
          store_u32(m, kPassCooldown, kAlarmCooldown);
          store_u32(m, kPassFrame, port::load_u8(m, kFrameByte));
        }
      }
      flash(m, work);
    }
  }
  if (Sce_flag_test(m, kFlagAlarm)) {
    w.set(kCarStateWord, kStartDriving);
    guest_rec g{m, w.get(kCarGunner)};
    g.set(kGunBehaviour, kGunIdle0);
    g.set(kGunSubStateStep, 0);
    const uint32_t s = w.get(kCarSubtype);
    func_8005D620(m, work, 0, port::load_u8(m, kCarPopupBytes + s), kPopupHeight,
                  load_u32(m, kCarPopupWords + 4 * s));
  }
  return 0;
}

namespace {
using stage_common::Obj_call_body_ret1;

// The damage handlers have entries of their own that report 1.
constexpr auto St05_carrier_damage_ret1 = Obj_call_body_ret1<St05_carrier_damage>;
constexpr auto St05_carrier_damage_alarm_ret1 = Obj_call_body_ret1<St05_carrier_damage_alarm>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_damage,
    PORT_FN(0x80116254, St05_carrier_damage_ret1),
    PORT_FN(0x80116380, St05_carrier_damage_alarm_ret1))

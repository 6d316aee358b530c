#include "src/stage_common/ruin_shield.h"

#include <algorithm>
#include <cstdlib>

#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/ruin_shield_fields.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr uint32_t kShieldScale = 512;
constexpr uint32_t kShieldScaleXY = 0x02000200;
constexpr uint32_t kSightKindShield = 3;
constexpr uint32_t kSightHeightShield = uint32_t(-200);
constexpr uint32_t kHitPointUnit = 16;
constexpr uint32_t kAnimStart = 5;
constexpr int32_t kWatchStart = 180;
constexpr uint32_t kHeadingShift = 9;
constexpr uint32_t kPlacementBits = 7;

constexpr int32_t kHomeLost = 256;  // above or below the ground
constexpr int32_t kFallStep = 40;
constexpr uint32_t kShadowSize = 128;
constexpr uint32_t kShadowB = 512;

constexpr uint32_t kBodySize = 110;
constexpr uint32_t kGuardSize = 80;
constexpr int32_t kGuardReach = 100;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeAttack = 0x04880000;
constexpr int32_t kGuardPush = 25;

uint32_t away_from(uint32_t e) { return e < 0x10000 ? e : (e + kShieldReverse) & 0xFFFF; }

guest_rec class_record(module_instance* m, uint32_t work) {
  return guest_rec{m, ruin_class_row(m, work, 0)};
}

}  // namespace

// Every frame in every mode: the frame start and a random word, the mode
// routine, the 16.16 position rebuilt, the sight check, the animation, the
// ground (a home guard lifted or dropped by more than 256 stops being one;
// it falls 40 a frame, snaps up at once), the shadow, the body and guard
// volumes, and both hit words cleared.
uint32_t Ruin_shield_main(module_instance* m, const ruin_shield_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_frame_start(m, work, {.anim = true, .airborne = true});
  w.set(kShieldRandom, rand(m));
  run_state(m, c.modes, work, kObjState.offset);
  w.set(kapu::kObjPos16X, uint32_t(uint16_t(w.get(kapu::kObjPosX))) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(uint16_t(w.get(kapu::kObjPosY))) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(uint16_t(w.get(kapu::kObjPosZ))) << 16);
  shield_flag(w, kShieldSeesPlayer, func_8003648C(m, work + kShieldSight, work) != 0);
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, anim, 0);
  func_8004B414(m, work);
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (w.get(kWorkAirborne) == 0) {
    const int32_t y = w.get(kapu::kObjPosY);
    if (std::abs(y - g) > kHomeLost) w.set(kShieldHomeGuard, 0);
    if (y < g) w.set(kapu::kObjPosY, uint32_t(std::min(y + kFallStep, g)));
    else w.set(kapu::kObjPosY, uint32_t(g));
  }
  func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  const uint32_t flags = w.get(kShieldFlags);
  if (flags & kShieldBodyOn) {
    copy8(m, work + kShieldBodyPoint, work + kShieldVolume);
    func_800341BC(m, work + kShieldVolume, kBodySize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kShieldBodyRecv, w.get(kShieldBodyPower) | kVolumeAttack, kVolumeSource,
                  0);
    if (flags & kShieldGuardOn) {
      const uint32_t ahead = uint32_t(w.get(kapu::kObjHeading)) + kShieldReverse;
      w.set(kShieldVolumeX, uint32_t(w.get(kShieldVolumeX) +
                                     ((int32_t(rsin(m, ahead)) * kGuardReach) >> 12)));
      w.set(kShieldVolumeZ, uint32_t(w.get(kShieldVolumeZ) +
                                     ((int32_t(rcos(m, ahead)) * kGuardReach) >> 12)));
      func_800341BC(m, work + kShieldVolume, kGuardSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                    work + kShieldGuardRecv, w.get(kShieldGuardPower) | kVolumeAttack,
                    kVolumeSource, 0);
    }
  }
  w.set(kShieldGuardHit, 0);
  w.set(kShieldBodyHit, 0);
  return 0;
}

// Mode 0: the heading of its placement, the model, the sight record, hit
// points from the class, on the ground, animation 5, the body volume on,
// the powers, and its home.
uint32_t Ruin_shield_init(module_instance* m, const ruin_shield_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kShieldGroundStates, 0);
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kapu::kObjHeading, (w.get(kShieldPlacement) & kPlacementBits) << kHeadingShift);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleZ, kShieldScale);
  store_u32(m, work + kapu::kObjScale, kShieldScaleXY);
  func_80036478(m, work + kShieldSight, kSightKindShield, kSightHeightShield);
  w.set(kWorkCollRecord, c.collision);
  const uint32_t hp = class_record(m, work).get(kShieldClassHp) * kHitPointUnit;
  w.set(kWorkHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kShieldPrevHitPoints, hp);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kWorkColour, kColourNormal);
  w.set(kapu::kObjStateWord, 1);
  w.set(kapu::kObjPos16Y, g << 16);
  func_800322A8(m, work, kAnimStart, 0);
  w.set(kShieldTimerWord, uint32_t(kWatchStart));
  shield_flag(w, kShieldBodyOn, true);
  w.set(kShieldBodyPower, class_record(m, work).get(kShieldClassBodyPower));
  w.set(kShieldGuardPower, class_record(m, work).get(kShieldClassGuardPower));
  w.set(kShieldCooldown, 0);
  w.set(kShieldBodySum, 0);
  w.set(kShieldGuardSum, 0);
  port::clear_bytes(m, work + kShieldBodyRecv, 8);
  port::clear_bytes(m, work + kShieldGuardRecv, 8);
  copy8(m, work + kObjPos, work + kShieldHome);
  return 0;
}

// The body receiver: a blow of a weapon kind costs hit points (never below
// 0) and adds to the body sum; past the class threshold, or with no hit
// points left, it knocks the shield back, noting whether it came from the
// front.
uint32_t Ruin_shield_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t h = w.get(kShieldBodyHit);
  if ((h & kHitDamageBits) == 0 || (h & kAttackWeaponKinds) == 0) return kShieldNoBlow;
  const uint32_t t = class_record(m, work).get(kShieldClassKnock);
  const int32_t damage = int32_t(h & kAttackDamageBits);
  w.set(kShieldBodySum, uint32_t(w.get(kShieldBodySum) + damage));
  const int32_t old = w.get(kWorkHitPoints);
  w.set(kShieldPrevHitPoints, uint32_t(old));
  const int32_t left = int16_t(old - damage);
  w.set(kWorkHitPoints, uint32_t(left > 0 ? left : 0));
  const uint32_t e = func_80031F84(m, work + kObjPos, work + kShieldBodyRecv + kRecvSource,
                                   uint32_t(w.get(kapu::kObjHeading)), 0);
  w.set(kWorkColour, kColourHitFlash);
  w.set(kShieldBlowDir, e);
  if (uint16_t(w.get(kShieldBodySum)) <= t && w.get(kWorkHitPoints) != 0) {
    Sound_call2(m, kSoundBlowCounts, work + kObjPos);
    w.set(kShieldBlowDir, away_from(e));
    return kShieldAbsorbed;
  }
  w.set(kShieldBodySum, 0);
  Sound_call2(m, kSoundKnockBack, work + kObjPos);
  // QUIRK: the side bit is only ever set, never cleared: once both are set
  // the knock-back plays its front animations whichever side the blow came
  // from.
  shield_flag(w, e < 0x10000 ? kShieldBlowFront : kShieldBlowBehind, true);
  w.set(kShieldBlowDir, away_from(e));
  return kShieldKnocked;
}

// The guard receiver: a blow of a weapon kind adds to the guard sum and
// pushes the shield 25 away from it; past the class limit, or on a heavy
// blow, the guard breaks.
uint32_t Ruin_shield_guard_hit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t h = w.get(kShieldGuardHit);
  if ((h & kHitDamageBits) == 0 || (h & kAttackWeaponKinds) == 0) return kShieldNoBlow;
  const int32_t limit = class_record(m, work).get(kShieldClassGuard);
  const int16_t sum = int16_t(w.get(kShieldGuardSum) + int32_t(h & kAttackDamageBits));
  w.set(kShieldGuardSum, uint32_t(sum));
  const uint32_t e = func_80031F84(m, work + kObjPos, work + kShieldGuardRecv + kRecvSource,
                                   uint32_t(w.get(kapu::kObjHeading)), 0);
  w.set(kShieldBlowDir, away_from(e));
  if (sum <= limit && (h & kAttackHeavy) == 0) {
    shield_slide(m, work, w.get(kShieldBlowDir) + kShieldReverse, kGuardPush);
    Sound_call2(m, kShieldSoundBlocked, work + kObjPos);
    return kShieldAbsorbed;
  }
  w.set(kShieldGuardSum, 0);
  Sound_call2(m, kShieldSoundBlocked, work + kObjPos);
  return kShieldKnocked;
}

// Mode 7: the class's burst at the body point, and the release.
uint32_t Ruin_shield_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80047148(m, work, work + kShieldBodyPoint);
  func_80031824(m, work);
  return 0;
}

}  // namespace stage_common

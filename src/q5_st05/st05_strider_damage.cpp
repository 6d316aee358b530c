// The strider's nine hit volumes and its damage handler: flashes, sounds,
// hit points that only run out inside region 1, the leg A accumulator of
// the stagger and the two damage phases.
#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/obj_call_ret1.h"
#include "src/q5_st05/st05_strider.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjHeading;

// Class record bytes.
constexpr field<uint8_t> kClassStagger{9};
constexpr field<uint8_t> kClassHitKind{10};
constexpr field<uint8_t> kClassPhase1{11};
constexpr field<uint8_t> kClassPhase2{12};
constexpr int32_t kLifeUnit = 64, kStaggerUnit = 4;

// The volumes in order of registration: the part at the centre, the parts
// that flash and the sound of a hit.
struct volume {
  uint32_t centre;
  uint32_t flashing[3];
  uint32_t count;
  uint32_t sound;
};
constexpr uint32_t kBody = 0;
constexpr uint32_t kSoundLegA = 162, kSoundHit = 160;
constexpr volume kVolumes[kStriderHitCount] = {
    {3, {3, 2, 1}, 3, kSoundLegA},    {6, {6, 5, 4}, 3, kSoundHit},
    {9, {9, 8, 7}, 3, kSoundHit},   {12, {12, 11, 10}, 3, kSoundHit},
    {2, {3, 2, 1}, 3, kSoundLegA},    {5, {6, 5, 4}, 3, kSoundHit},
    {8, {9, 8, 7}, 3, kSoundHit},   {11, {12, 11, 10}, 3, kSoundHit},
    {kBody, {13, 0, 0}, 2, kSoundHit},
};
constexpr uint32_t kLegAFoot = 0, kLegA = 4;
constexpr uint32_t kVolumeRadius = 200, kVolumeMask = 0x8000;
constexpr uint32_t kVolumeKindBits = 0x04880000;
constexpr int32_t kBodyShift = 5;  // 128 units behind the body point
constexpr int32_t kHalfTurn = 2048;

constexpr uint32_t kHitKinds = 0x18000000;
constexpr uint32_t kKeepOnDeath = 0xFF79;
constexpr uint32_t kDeathRegion = 1;
constexpr uint32_t kWalkBehaviour = 3;

uint32_t hit_record(uint32_t work, uint32_t k) { return work + kStriderHits + kRecvBytes * k; }
bool is_hit(uint32_t word) { return (word & kHitDamageBits) != 0 && (word & kHitKinds) != 0; }

}  // namespace

// Nine volumes of the class's hit kind: the four feet, the four middle
// segments and the body point moved back along the heading.
uint32_t St05_strider_hit_volumes(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kStriderHitKind, guest_rec{m, strider_class_record(m, work)}.get(kClassHitKind));
  const uint32_t scratch = work + kStriderScratch;
  for (uint32_t k = 0; k < kStriderHitCount; ++k) {
    copy8(m, strider_part(work, kVolumes[k].centre), scratch);
    if (kVolumes[k].centre == kBody) {
      guest_rec v{m, scratch};
      const uint32_t a = uint32_t(w.get(kObjHeading) + kHalfTurn);
      v.set(kapu::kSvX, uint32_t(v.get(kapu::kSvX) + (int32_t(rsin(m, a)) >> kBodyShift)));
      v.set(kapu::kSvZ, uint32_t(v.get(kapu::kSvZ) + (int32_t(rcos(m, a)) >> kBodyShift)));
    }
    func_800341BC(m, scratch, kVolumeRadius, 0, kVolumeMask, w.get(kapu::kObjSlotId),
                  hit_record(work, k), w.get(kStriderHitKind) | kVolumeKindBits, kVolumeSource, 0);
  }
  return 0;
}

// The frame's hits: during the walk between points only a sound each;
// otherwise flashes, sounds and hit points, death inside region 1 (held at
// 1 elsewhere), the stagger from leg A's damage and the damage phases.
uint32_t St05_strider_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kStriderLifeBefore, uint32_t(w.get(kStriderLife)));
  int32_t leg = 0;
  if (w.get(kStriderBehaviour) == kWalkBehaviour) {
    for (uint32_t k = 0; k < kStriderHitCount; ++k)
      if (is_hit(load_u32(m, hit_record(work, k))))
        Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
  } else {
    for (uint32_t k = 0; k < kStriderHitCount; ++k) {
      const uint32_t hit = load_u32(m, hit_record(work, k));
      if (!is_hit(hit)) continue;
      const volume& v = kVolumes[k];
      for (uint32_t i = 0; i < v.count; ++i)
        port::store_u16(m, strider_part(work, v.flashing[i]) + 6, kStriderColourFlash);
      const int32_t damage = int32_t(hit & kAttackDamageBits);
      w.set(kStriderLife, uint32_t(w.get(kStriderLife) - damage));
      Sound_call2(m, v.sound, work + kapu::kObjPos);
      if (k == kLegAFoot || k == kLegA) leg += damage;
    }
    if (w.get(kStriderAirborne) == 1) leg = 0;
  }
  if (w.get(kStriderLife) == w.get(kStriderLifeBefore)) return 0;
  if (w.get(kStriderLife) < 1) {
    if (w.get(kStriderRegion) == kDeathRegion) {
      w.set(kStriderSubStateStep, 0);
      w.set(kStriderBehaviour, kStriderDies);
      w.set(kStriderFlags, (w.get(kStriderFlags) & kKeepOnDeath) | kStriderLegCounts);
      return 0;
    }
    w.set(kStriderLife, 1);
  }
  const guest_rec cls{m, strider_class_record(m, work)};
  const int32_t life = w.get(kStriderLife);
  if (w.get(kStriderFlags) & kStriderLegCounts) {
    w.set(kStriderLegDamage, uint32_t(w.get(kStriderLegDamage) + leg));
    if (w.get(kStriderLegDamage) >= kStaggerUnit * int32_t(cls.get(kClassStagger))) {
      w.set(kStriderLegDamage, 0);
      w.set(kStriderSubStateStep, 0);
      w.set(kStriderBehaviour, kStriderStaggers);
    }
  }
  if (kLifeUnit * int32_t(cls.get(kClassPhase1)) >= life)
    w.set(kStriderFlags, w.get(kStriderFlags) | kStriderPhase1);
  if (kLifeUnit * int32_t(cls.get(kClassPhase2)) >= life)
    w.set(kStriderFlags, w.get(kStriderFlags) | kStriderPhase2);
  return 0;
}

namespace {
using stage_common::Obj_call_body_ret1;

// The hit volumes and the damage handler have entries of their own that
// report 1; the strider's own routines call the bodies directly.
constexpr auto St05_strider_hit_volumes_ret1 = Obj_call_body_ret1<St05_strider_hit_volumes>;
constexpr auto St05_strider_damage_ret1 = Obj_call_body_ret1<St05_strider_damage>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_damage,
    PORT_FN(0x8011D830, St05_strider_hit_volumes_ret1),
    PORT_FN(0x8011DA0C, St05_strider_damage_ret1))

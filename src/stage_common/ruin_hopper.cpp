#include "src/stage_common/ruin_hopper.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/ruin_hopper_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr uint32_t kHopperScale = 512;
constexpr uint32_t kSightKindHopper = 4;
constexpr uint32_t kSightHeightHopper = uint32_t(-96);
constexpr uint32_t kHitPointUnit = 16;
constexpr uint32_t kStartTimers = 0x00400100;  // idle 256, walk 64
constexpr uint32_t kShadowSize = 120;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kWallBits = 0xF00;

constexpr uint32_t kVolumeSize = 80;
constexpr int32_t kVolumeRaise = 80;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeAttack = 0x04080000;

// The knock-back flight: forward 128, vertical -640 in one store, gravity 64.
constexpr uint32_t kKnockSpeeds = 0xFD800080;
constexpr int32_t kKnockGravity = 64;
constexpr uint32_t kSoundKnock = 407;

// The death's extra effect: the common blast, subtype 0.
constexpr uint32_t kEffectSubtype = 0;

}  // namespace

// Mode 0: scale and colour, speeds cleared, drawn, the model and sight
// record, hit points from the class, the timers and body power, animation
// 0, mode 1 idle.
uint32_t Ruin_hopper_init(module_instance* m, const ruin_hopper_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, kHopperScale);
  w.set(kapu::kObjScaleY, kHopperScale);
  w.set(kapu::kObjScaleZ, kHopperScale);
  w.set(kWorkColour, kColourNormal);
  w.set(kHopperSpeeds, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kHopperSide, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  func_80036478(m, work + kHopperSight, kSightKindHopper, kSightHeightHopper);
  w.set(kWorkCollRecord, c.collision);
  port::clear_bytes(m, work + kHopperReceiver, 8);
  port::clear_bytes(m, work + kHopperSeen.offset, 8);
  w.set(kHopperMeter, 0);
  w.set(kWorkAirborne, 0);
  const uint32_t hp = guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowHitPoints) * kHitPointUnit;
  w.set(kWorkStartHitPoints, hp);
  w.set(kWorkHitPoints, hp);
  w.set(kHopperTimerWord, kStartTimers);
  hopper_power(m, work, kRowLandingPower);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjStateWord, 1);
  return 0;
}

// Mode 1, once a frame: the frame start, the damage step (a death ends the
// frame), the sight check, the behaviour, the animation, the ground, the
// body volume and the shadow.
uint32_t Ruin_hopper_main(module_instance* m, const ruin_hopper_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_frame_start(m, work, {.anim = true, .airborne = true});
  Ruin_hopper_damage(m, work);
  if (w.get(kObjState) == kHopperReleaseMode) return 0;
  w.set(kHopperSeen, func_8003648C(m, work + kHopperSight, work));
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, port::sext8(anim), 0);
  Ruin_hopper_ground(m, work);
  Ruin_hopper_attack(m, work);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  return 0;
}

// The damage step: upright, blows fill the decaying flip meter until it
// reaches the class threshold (or a heavy blow lands) and the hopper is
// flung over; on its back, blows cost hit points, add up toward being
// flung upright, and at none left it bursts.
uint32_t Ruin_hopper_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t meter = w.get(kHopperMeter);
  if (meter != 0) {
    meter -= 1;
    w.set(kHopperMeter, uint32_t(meter));
  }
  const uint32_t h = w.get(kHopperHitWord);
  if ((h & kHitDamageBits) == 0) return 0;
  // QUIRK: the kind bits are not tested; every blow with damage counts.
  const uint32_t behaviour = w.get(kObjBehaviour);
  if (behaviour == kHopperFlungOver || behaviour == kHopperFlungUpright) {
    Sound_call2(m, kSoundBlowIgnored, work + kObjPos);
    return 0;
  }
  const uint32_t record = ruin_class_row(m, work, 0);
  const int32_t threshold = int32_t(guest_rec{m, record}.get(kRowStaggerLimit) * kHitPointUnit);
  const int32_t damage = int32_t(h & kAttackDamageBits);
  if (behaviour == kHopperOnBack) {
    const int16_t hp = int16_t(w.get(kWorkHitPoints) - damage);
    w.set(kWorkHitPoints, uint32_t(hp));
    Sound_call2(m, kSoundBlowCounts, work + kObjPos);
    w.set(kWorkColour, kColourHitFlash);
    if (hp < 1) {
      ruin_blast_at(m, kEffectSubtype, work + kObjPos);
      func_80047148(m, work, work + kObjPos);
      w.set(kObjSubState, 0);
      w.set(kObjStateBehaviour, kHopperReleaseMode);
      return 0;
    }
    const int16_t taken = int16_t(w.get(kHopperBackDamage) + damage);
    w.set(kHopperBackDamage, uint32_t(taken));
    if ((h & kAttackHeavy) == 0 && taken < threshold) return 0;
    w.set(kapu::kObjAnimNumber, kHopperAnimUpright);
    Ruin_hopper_knock(m, work);
    hopper_enter(w, kHopperFlungUpright);
    return 0;
  }
  const int16_t filled = int16_t(meter + damage);
  w.set(kHopperMeter, uint32_t(filled));
  if ((h & kAttackHeavy) == 0 && filled < threshold) {
    Sound_call2(m, kSoundBlowIgnored, work + kObjPos);
    return 0;
  }
  w.set(kHopperMeter, 0);
  w.set(kapu::kObjAnimNumber, kHopperAnimFlung);
  w.set(kHopperBackDamage, 0);
  hopper_power(m, work, kRowLandingPower);
  Ruin_hopper_knock(m, work);
  hopper_enter(w, kHopperFlungOver);
  return 0;
}

// The knock-back: a sound, the heading away from the blow, and the first
// move of a flight of forward 128, vertical -640, gravity 64.
uint32_t Ruin_hopper_knock(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Sound_call2(m, kSoundKnock, work + kObjPos);
  const uint32_t e = func_80031F84(m, work + kObjPos, work + kHopperReceiver + kRecvSource,
                                   uint32_t(w.get(kapu::kObjHeading)), 0);
  w.set(kWorkGravity, uint32_t(kKnockGravity));
  w.set(kHopperSpeeds, kKnockSpeeds);
  w.set(kapu::kObjHeading, blow_heading(e));
  Ruin_hopper_move(m, work);
  return 0;
}

// One airborne move by the three speeds, then gravity.
uint32_t Ruin_hopper_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkAirborne, 1);
  hopper_step(m, work);
  w.set(kHopperVertical, uint32_t(w.get(kHopperVertical) + w.get(kWorkGravity)));
  return 0;
}

// Map collision; standing, it keeps to the ground under it, and a step
// onto another height is undone (unless it just landed).
uint32_t Ruin_hopper_ground(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kHopperContact, 0);
  if (func_8004B414(m, work) & kWallBits)
    w.set(kHopperContact, w.get(kHopperContact) | kHopperWall);
  if (w.get(kWorkAirborne) != 0) return 0;
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (g == w.get(kapu::kObjPrevPosY)) {
    w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
    w.set(kapu::kObjPosY, uint32_t(g));
  } else if (w.get(kWorkPrevAirborne) == 0) {
    restore_frame_start(m, work);
    w.set(kHopperContact, w.get(kHopperContact) | kHopperLedge);
  }
  w.set(kHopperContact, w.get(kHopperContact) | kHopperStanding);
  return 0;
}

// The body volume, 80 above the base, with the hit word cleared.
uint32_t Ruin_hopper_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kObjPos, work + kHopperVolume);
  w.set(kHopperHitWord, 0);
  w.set(kHopperVolumeY, uint32_t(w.get(kapu::kObjPosY) - kVolumeRaise));
  func_800341BC(m, work + kHopperVolume, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                work + kHopperReceiver, w.get(kHopperAttackWord) | kVolumeAttack, kVolumeSource,
                0);
  return 0;
}

}  // namespace stage_common

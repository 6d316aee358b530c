// The beast of the city hall square: its set-up, its frame (hits, the
// homing check, its action, the next action, animation, shadow, hit
// volumes and map collision), its damage and death, and its arena and wall
// tests.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/st06_beast.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

uint32_t St06_beast_frame(module_instance* m, uint32_t work);
uint32_t St06_beast_outside_arena(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;
using namespace beast;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void count_down(guest_rec& w, field<int16_t> f) {
  if (w.get(f) != 0) w.set(f, w.get(f) - 1);
}

// The hit just taken: pause and hit flags, the loss, death when the player
// is held for the scene (outside the spit), the stagger sound, the flash.
void take_damage(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kFlags, w.get(kFlags) & ~uint32_t(kFlagHitNow));
  const uint32_t h = w.get(kBodyHit);
  if ((h & kHitDamage) == 0) return;
  if ((h & kHitKinds) == 0) {
    Sound_call2(m, kSoundIgnored, work + kapu::kObjPos);
    return;
  }
  w.set(kPause, 0);
  w.set(kLifeBefore, w.get(kLife));
  w.set(kLife, int32_t(w.get(kLife) - h));
  if (w.get(kHoming) == 0) w.set(kFlags, w.get(kFlags) & ~uint32_t(kFlagHitNow | kFlagHoming));
  w.set(kFlags, w.get(kFlags) | kFlagHitNow);
  if (w.get(kLife) <= 0) {
    // QUIRK: a lethal hit during the spit, or while the player is not held
    // for the scene, leaves the beast at life 1.
    if (w.get(kAction) != kActionSpit && func_80042208(m) != 0) {
      w.set(kLifeBefore, 0);
      w.set(kLife, 0);
      w.set(kFlags, w.get(kFlags) & ~uint32_t(kFlagDamage | kFlagStaggers));
      w.set(kapu::kObjSubStateStep, 0);
      w.set(kAction, kActionDeath);
      Sound_call2(m, kSoundHit, work + kapu::kObjPos);
      w.set(kapu::kObjColour, kColourHit);
      return;
    }
    w.set(kLife, 1);
  }
  if (w.get(kFlags) & kFlagStaggers) {
    w.set(kStagger, int32_t(w.get(kStagger) + h));
    if ((w.get(kBodyHitTop) & kTopHeavy) != 0 ||
        w.get(kStagger) >= int32_t(guest_rec{m, class_row(m, work)}.get(kStaggerLimit))) {
      Sound_call2(m, kSoundStagger, work + kapu::kObjPos);
      w.set(kStagger, 0);
    }
  } else {
    Sound_call2(m, kSoundHit, work + kapu::kObjPos);
  }
  w.set(kapu::kObjColour, kColourHit);
}

// The beast's end: its work released, its popup removed, and the class-47
// object put in its place when a work is free.
void end_beast(module_instance* m, uint32_t work) {
  func_8003187C(m, work);
  func_8005D6E8(m, work);
  const uint32_t n = func_80031418(m);
  if (n == 0) return;
  guest_rec w{m, work}, o{m, n};
  o.set(kStartParam, kLeftParam);
  o.set(kapu::kObjClassSubtype, kLeftClass);
  o.set(kapu::kObjFlags, kLeftFlags);
  o.set(kapu::kObjPos16X, w.get(kapu::kObjPos16X));
  o.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - kLeftDrop);
  o.set(kapu::kObjPos16Z, w.get(kapu::kObjPos16Z));
  guest_rec a{m, work + kAimPoint};
  a.set(kapu::kSvX, kLeftFaceX);
  a.set(kapu::kSvY, kLeftFaceY);
  a.set(kapu::kSvZ, kLeftFaceZ);
  o.set(kapu::kObjHeading, func_80031198(m, work + kapu::kObjPos, work + kAimPoint));
}

void register_limb(module_instance* m, uint32_t work, uint32_t part, uint32_t point,
                   uint32_t hit) {
  copy8(m, work + part, work + point);
  const uint32_t damage = guest_rec{m, class_row(m, work)}.get(kLimbDamage);
  func_800341BC(m, work + point, kLimbSize, 0, kVolumeMask, guest_rec{m, work}.get(kapu::kObjSlotId),
                work + hit, kLimbKind | damage, 0, kLimbSource);
}

}  // namespace

// The beast's class routine: its set-up or frame, then the received hit
// words cleared for the next frame's hit list.
uint32_t St06_beast_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  port::call_address(m, load_u32(m, kClassRoutines + 4 * w.get(kapu::kObjState)), work);
  w.set(kLimbAHit, 0);
  w.set(kLimbBHit, 0);
  w.set(kBodyHit, 0);
  return 0;
}

// Set-up: model, flags, hit record, home cell, life from the class row,
// the first animation, then the first frame at once.
uint32_t St06_beast_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, kScaleNormal);
  w.set(kapu::kObjScaleY, kScaleNormal);
  w.set(kapu::kObjScaleZ, kScaleNormal);
  w.set(kapu::kObjColour, kColourNormal);
  for (uint32_t i = 0; i < 8; i += 4) {
    store_u32(m, work + kBodyHit.offset + i, 0);
    store_u32(m, work + kCounterBlock + i, 0);
  }
  w.set(kFlags, kStartFlags);
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, work + kapu::kObjVel + i, 0);
  func_80036478(m, work + kHitRecord, 0, uint32_t(kHitRecordHeight));
  w.set(kMapContact, 0);
  for (uint32_t i = 0; i < 8; i += 4) {
    store_u32(m, work + kLimbAHit.offset + i, 0);
    store_u32(m, work + kLimbBHit.offset + i, 0);
  }
  w.set(kSpitWord, 0);
  w.set(kWallWord, 0);
  store_u32(m, work + kPause.offset, 0);  // the pause and homing timers
  w.set(kHomeCell, func_80048C60(m, kHomePoint));
  w.set(kapu::kObjGroundRec, kShapeRec);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjStateWord, kStartStateWord);
  const int32_t life = int32_t(guest_rec{m, class_row(m, work)}.get(kLifeUnits) << 5);
  w.set(kLife, life);
  w.set(kLifeMax, life);
  w.set(kLifeBefore, life);
  func_800322A8(m, work, 0, uint32_t(int32_t(w.get(kStartFrame))));
  St06_beast_frame(m, work);
  return 0;
}

// The beast's frame: hits, the homing check, the action, the next action,
// timers, animation, velocity, shadow, hit volumes and map collision.
uint32_t St06_beast_frame(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  w.set(kRandom, rand(m));
  func_8005D4C0(m);
  if (w.get(kFlags) & kFlagDamage) take_damage(m, work);
  if ((w.get(kFlags) & kFlagHoming) == 0 && St06_beast_outside_arena(m, work) == 1 &&
      int32_t(func_8003B360(m, w.get(kHomeCell))) > 0) {
    w.set(kHoming, kHomingFrames);
    w.set(kFlags, w.get(kFlags) | kFlagHoming);
  }
  port::call_address(m, load_u32(m, kActions + 4 * w.get(kAction)), work);
  if (w.get(kFlags) & kFlagDone) {
    const uint32_t a = w.get(kAction);
    if (a == kActionLeap || a == kActionApproach) w.set(kAction, w.get(kNextAction));
    else if (a == kActionDeath) end_beast(m, work);
    else if (a != kActionIdle) w.set(kAction, kActionApproach);
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kFlags, w.get(kFlags) & ~uint32_t(kFlagDone));
  }
  count_down(w, kPause);
  count_down(w, kStagger);
  count_down(w, kHoming);
  count_down(w, kWallLockout);
  if (w.get(kFlags) & kFlagAnimate) {
    if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev)) func_80032488(m, work);
    else func_800322A8(m, work, w.get(kapu::kObjAnimNumber), 0);
  } else {
    func_80033A28(m, work);
    func_8003346C(m, work);
  }
  w.set(kapu::kObjVelX, (w.get(kapu::kObjPosX) - w.get(kapu::kObjPrevPosX)) * 16);
  w.set(kapu::kObjVelY, (w.get(kapu::kObjPosY) - w.get(kapu::kObjPrevPosY)) * 16);
  w.set(kapu::kObjVelZ, (w.get(kapu::kObjPosZ) - w.get(kapu::kObjPrevPosZ)) * 16);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002CA10(m, work + kapu::kObjPos, kShadowSize, kShadowScale, w.get(kapu::kObjHeading));
  if (w.get(kapu::kObjFlags) & 1) {
    if (w.get(kFlags) & kFlagBody) {
      copy8(m, work + kapu::kObjPos, work + kBodyPoint);
      func_800341BC(m, work + kBodyPoint, kBodySize, 0, kVolumeMask, w.get(kapu::kObjSlotId),
                    work + kBodyHit.offset, kBodyKind, 0, 0);
    }
    if (w.get(kFlags) & kFlagLimbA)
      register_limb(m, work, kapu::kObjPartPos + 8 * 10, kLimbAPoint, kLimbAHit.offset);
    if (w.get(kFlags) & kFlagLimbB)
      register_limb(m, work, kapu::kObjPartPos + 8 * 5, kLimbBPoint, kLimbBHit.offset);
  }
  w.set(kMapContact, func_8004B414(m, work));
  return 0;
}

// Releases the beast's work.
uint32_t St06_beast_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8003187C(m, work);
  return 0;
}

// The damage handler's entry; returns 1.
uint32_t St06_beast_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  take_damage(m, work);
  return 1;
}

// 1 when the beast's map cell lies outside the arena rectangle.
uint32_t St06_beast_outside_arena(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const guest_rec w{m, work};
  const int32_t cx = (w.get(kapu::kObjPosX) >> 9) - port::load_s16(m, kArena);
  const int32_t cz = (w.get(kapu::kObjPosZ) >> 9) - port::load_s16(m, kArena + 2);
  const bool inside = uint32_t(cx) < uint32_t(int32_t(port::load_s16(m, kArena + 4))) &&
                      uint32_t(cz) < uint32_t(int32_t(port::load_s16(m, kArena + 6)));
  return inside ? 0 : 1;
}

// 1 when a damageable wall lies within 2048 units ahead.
uint32_t St06_beast_wall_ahead(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWallLockout) != 0) return 0;
  copy8(m, work + kapu::kObjPos, work + kAimPoint);
  copy8(m, work + kapu::kObjPos16, work + kAimPos16);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kAimPos16Z);
  func_8002FFC4(m, work + kAimPoint, work + kAimPos16, w.get(kapu::kObjHeading), kWallReach, 0, 0);
  const uint32_t hit = func_80049C54(m, work + kAimPoint, work + kapu::kObjPos,
                                     w.get(kapu::kObjGroundRec), w.get(kapu::kObjSlotId));
  w.set(kWallHit, hit);
  return (hit != 0 && int32_t(func_80037BB4(m, hit)) > 0) ? 1 : 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_beast,
    PORT_FN(0x8011710C, St06_beast_main),
    PORT_FN(0x80117160, St06_beast_init),
    PORT_FN(0x80117290, St06_beast_frame),
    PORT_FN(0x80117784, St06_beast_release),
    PORT_FN(0x80118708, St06_beast_wall_ahead),
    PORT_FN(0x80118884, St06_beast_outside_arena),
    PORT_FN(0x80118B2C, St06_beast_damage))

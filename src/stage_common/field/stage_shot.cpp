#include "src/stage_common/field/stage_shot.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/weapon_shot.h"

namespace stage_common {
namespace {

using kapu::kObjPos;
using kapu::kPl00Work;

constexpr field<uint8_t> kVariant = kapu::kObjSubtype;
constexpr uint32_t kFixedForm = 0x40;  // variant bit: the 0x40 form
constexpr field<uint8_t> kRange{11};   // frames of flight left
constexpr field<uint8_t> kFlagSwitch{12};
constexpr field<uint8_t> kHitClassBit{13};
constexpr field<uint32_t> kData{120};
constexpr field<int16_t> kStopRequest{124};
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kMirror = 172;  // the position again
constexpr field<uint32_t> kTint{180};
constexpr uint32_t kHitRecord = 196;  // hit word, then the mark
constexpr uint32_t kHitRecordBytes = 8;

constexpr uint8_t kShotFlags = 6;
constexpr uint8_t kRunKeep = 0x20;
constexpr uint32_t kTintValue = 0x02808080;
constexpr uint32_t kClassBinding = 0x82;
constexpr uint32_t kClassFlying = 0x2E;
constexpr uint32_t kWeaponId = 2;
constexpr uint32_t kSpeedLevel = 3;
constexpr uint32_t kSpreadLevel = 4;
constexpr int32_t kFastLevel = 2;  // above: 120 units a frame
constexpr int32_t kUnitScale = 4096;
constexpr uint32_t kPushFrames = 448;  // 1.75 frames of flight, in 1/256
constexpr uint32_t kVelScale = 256;
constexpr uint32_t kSoundFire = 288;

// The attack segment.
constexpr uint32_t kSegmentSize = 32;
constexpr uint32_t kSegmentBase = 512;
constexpr uint32_t kFlagsFixed = 0xA000;
constexpr uint32_t kFlagsSwitched = 0x6000;
constexpr uint32_t kFlagsPlain = 0x4000;
constexpr uint32_t kHitFixed = 0x8000005;
constexpr uint32_t kHitKind = 0x8000000;
constexpr uint32_t kHitNoDamage = 0x8001000;
constexpr uint32_t kSegmentMark = 128;

// The muzzle and impact effect.
constexpr uint32_t kFxClass = 0x85;
constexpr uint32_t kFxFlags = 1;
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
constexpr field<int16_t> kFxVx{48};
constexpr field<int16_t> kFxVy{50};
constexpr field<int16_t> kFxVz{52};
constexpr field<uint32_t> kFxDirection{64};
constexpr uint32_t kFxFixedKinds = 16;  // subtype offset of the 0x40 forms
constexpr uint32_t kFxImpact = 1;

// Frame of the set-up: the aim's scratch, the direction.
constexpr uint32_t kAim = 0;
constexpr uint32_t kDirection = kAimScratchBytes;
constexpr uint32_t kInitFrame = kAimScratchBytes + 16;
constexpr uint32_t kFrontPoint = 0;
constexpr uint32_t kRegisterFrame = 8;

bool fixed_form(guest_rec& w) { return (w.get(kVariant) & kFixedForm) != 0; }

// The random spread added to one angle: base + 2 x (rand & mask).
int32_t spread(module_instance* m, int32_t base, uint32_t mask) {
  return base + 2 * int32_t(rand(m) & mask);
}

void release(module_instance* m, guest_rec& w, uint32_t obj) {
  if (fixed_form(w))
    func_800318D8(m, obj);
  else
    func_80031930(m, obj);
}

}  // namespace

// First frame: the aim (heading and pitch with the spread), the speed by
// the weapon's speed level, the range, the model, the muzzle effect, the
// first attack segment and the firing sound.
uint32_t Stage_shot_init(module_instance* m, const stage_shot_data& c, uint32_t obj) {
  fn_frame f(m, kInitFrame);
  guest_rec w{m, obj};
  w.set(kData, c.data);
  for (uint32_t i = 0; i < kHitRecordBytes; ++i) store_u8(m, obj + kHitRecord + i, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShotFlags);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kRunKeep);
  const bool fixed = fixed_form(w);
  int32_t pitch, base;
  uint32_t mask;
  if (fixed) {
    pitch = w.get(kShotPitch);
    base = -8;
    mask = 7;
  } else {
    func_800354E0(m, w.get(kHitClassBit));
    pitch = int32_t(func_80039B80(m));
    switch (port::load_u8(m, kapu::weapon_level_addr(kWeaponId, kSpreadLevel))) {
      case 1: base = -8, mask = 7; break;
      case 0: base = -4, mask = 3; break;
      default: base = -16, mask = 15; break;
    }
  }
  const int32_t ax = pitch + spread(m, base, mask);
  const int32_t ay = int32_t(uint32_t(w.get(kShotHeading)) & 0xFFF) + spread(m, base, mask);
  const uint32_t d = f.local(kDirection);
  aim_direction_scaled(m, f.local(kAim), ax, ay, 0, obj + kMatrix, kUnitScale, d);
  w.set(kStopRequest, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kWorkAccelXY, 0);
  const bool fast = !fixed && weapon_level(m, kWeaponId, kSpeedLevel) > kFastLevel;
  guest_rec dir{m, d};
  const field<int16_t> vel[3] = {kapu::kObjVelX, kapu::kObjVelY, kapu::kObjVelZ};
  const field<int32_t> comp[3] = {kapu::kVecX, kapu::kVecY, kapu::kVecZ};
  const field<int32_t> pos16[3] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  for (int i = 0; i < 3; ++i) {
    const int32_t v = dir.get(comp[i]);
    w.set(vel[i], uint32_t(fast ? port::div_s(v * 15, 2) : port::div_s(v * 25, 4)));
    if (fixed) w.set(pos16[i], w.get(pos16[i]) + w.get(vel[i]) * int32_t(kPushFrames));
  }
  shot_place(m, obj, kMirror);
  w.set(kTint, kTintValue);
  w.set(kapu::kObjClass, kClassBinding);
  shot_keep_previous(m, obj);
  func_8002F9C4(m, obj, 0);
  w.set(kapu::kObjClass, kClassFlying);
  w.set(kRange, func_80037634(m, kPl00Work, kWeaponId));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  Stage_shot_fx_spawn(m, obj, 0);
  Stage_shot_attack_register(m, obj);
  Sound_call2(m, kSoundFire, obj + kObjPos);
  return 0;
}

// A later frame: a target or map hit or a stop request ends the shot with
// an impact; a used-up range ends it quietly; else one step of flight and
// the frame's attack segment.
uint32_t Stage_shot_main(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (func_80037694(m, obj, 0) != 0 || w.get(kStopRequest) != 0) {
    release(m, w, obj);
    Stage_shot_fx_spawn(m, obj, kFxImpact);
    return 0;
  }
  shot_keep_previous(m, obj);
  const uint32_t n = w.get(kRange);
  w.set(kRange, n - 1);
  if (n == 0) {
    release(m, w, obj);
    return 0;
  }
  shot_move(m, obj);
  shot_place(m, obj, kMirror);
  Stage_shot_attack_register(m, obj);
  return 0;
}

// The frame's attack: two linked segments of size 32, at the point the shot
// will reach next frame and at its current point.
uint32_t Stage_shot_attack_register(module_instance* m, uint32_t obj) {
  fn_frame f(m, kRegisterFrame);
  guest_rec w{m, obj}, q{m, f.local(kFrontPoint)};
  const uint32_t damage = func_800375D4(m, kPl00Work, kWeaponId);
  q.set(kapu::kSvX, uint32_t(2 * w.get(kapu::kObjPosX) - w.get(kapu::kObjPrevPosX)));
  q.set(kapu::kSvY, uint32_t(2 * w.get(kapu::kObjPosY) - w.get(kapu::kObjPrevPosY)));
  q.set(kapu::kSvZ, uint32_t(2 * w.get(kapu::kObjPosZ) - w.get(kapu::kObjPrevPosZ)));
  uint32_t flags = kFlagsFixed, hit = kHitFixed;
  if (!fixed_form(w)) {
    flags = w.get(kFlagSwitch) != 0 ? kFlagsSwitched : kFlagsPlain;
    // A weapon held: its damage counts.
    hit = port::load_u8(m, kapu::kPl0HeldWeapon) != 0 ? (damage | kHitKind) : kHitNoDamage;
  }
  func_8003430C(m, f.local(kFrontPoint), kSegmentSize, obj + kObjPos, kSegmentSize, kSegmentBase,
                flags, w.get(kapu::kObjSlotId), obj + kHitRecord, hit, 0, kSegmentMark);
  return 0;
}

// The muzzle (kind 0) or impact (1) effect at the shot, moving with it, its
// direction and subtype by the variant; nothing with the pool full.
uint32_t Stage_shot_fx_spawn(module_instance* m, uint32_t obj, uint32_t kind) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec w{m, obj}, fx{m, e};
  fx.set(kapu::kObjClass, kFxClass);
  fx.set(kapu::kObjFlags, kFxFlags);
  fx.set(kFxX, uint32_t(w.get(kapu::kObjPosX)));
  fx.set(kFxY, uint32_t(w.get(kapu::kObjPosY)));
  fx.set(kFxZ, uint32_t(w.get(kapu::kObjPosZ)));
  fx.set(kFxVx, uint32_t(w.get(kapu::kObjVelX)));
  fx.set(kFxVy, uint32_t(w.get(kapu::kObjVelY)));
  fx.set(kFxVz, uint32_t(w.get(kapu::kObjVelZ)));
  const uint32_t heading = uint32_t(w.get(kShotHeading));
  uint32_t direction = (heading + 1024) & 0xFFF, subtype = kind + kFxFixedKinds;
  switch (w.get(kVariant)) {
    case 0x42: direction = 0xFFFF; break;
    case 0x41: direction = (heading + 3072) & 0xFFF; break;
    case 0x40: break;
    default: subtype = kind; break;
  }
  fx.set(kFxDirection, direction);
  fx.set(kapu::kObjSubtype, subtype);
  return 0;
}

}  // namespace stage_common

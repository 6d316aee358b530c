// The thrown sprite shot and its burst effects.
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/sprite_shot_fields.h"
#include "src/stage_common/sprite_shots.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

constexpr field<uint8_t> kLifetime{11};
constexpr field<uint8_t> kDamage{14};
constexpr uint32_t kHitRecord = 188;
constexpr field<uint32_t> kHitWord{kHitRecord};
constexpr field<uint8_t> kHitWordTop{kHitRecord + 3};
constexpr uint32_t kReachedPlayer = 0x02;  // bit 25 of the hit word

// Kind bits (with kLobAnimated and kLobSmall).
constexpr uint32_t kSparesCells = 0x04;
constexpr uint32_t kAltFrames = 0x08;
constexpr uint32_t kStrong = 0x10;
constexpr uint32_t kShortLife = 0x20;

constexpr uint32_t kDrawnAndTurned = 0x22;
constexpr uint32_t kTextureAnimated = 0x3D48000E;
constexpr uint32_t kTextureFixed = 0x3D08000E;
constexpr uint32_t kColourNeutral = 0x2C808080;
constexpr uint32_t kColourStrong = 0x2C6060C0;
constexpr uint32_t kFixedU = 0x40, kFixedV = 0x80;
constexpr uint32_t kFrames = 6;
constexpr uint32_t kTurnStep = 8, kTurnMask = 63;
constexpr uint32_t kLifeFull = 240, kLifeShort = 75;
constexpr int32_t kSizeSmall = 16, kSizeLarge = 32;
constexpr uint32_t kDamageSmall = 8, kDamageStrong = 32, kDamageWeak = 4;

// The attack volume and the map.
constexpr uint32_t kVolumeSide = 0xA000;
constexpr uint32_t kVolumeHit = 0x08000000;
constexpr uint32_t kVolumeTargetFlags = 128;
constexpr uint32_t kCellDamage = 40;
constexpr uint32_t kShadowSize = 48, kShadowB = 512;

constexpr uint32_t kStateFly = 1, kStateBurst = 2;

// The burst effects: the common blast 0x80/0x42, or the common puff 0x83.
constexpr uint32_t kBlastSubtype = 0x42;
constexpr uint32_t kBlastFlags = 7;
constexpr uint32_t kPuffFlags = 3;
constexpr uint32_t kPuffHeight = uint32_t(-1);

uint32_t frame_table(const lob_shot_frames& c, uint32_t kind) {
  return (kind & kAltFrames) ? c.frames_alt : c.frames;
}

void set_cell(module_instance* m, guest_rec w, uint32_t entry) {
  w.set(kShotSprU, port::load_u8(m, entry));
  w.set(kShotSprV, port::load_u8(m, entry + 1));
}

void register_volume(module_instance* m, guest_rec w, uint32_t size, uint32_t damage) {
  func_800341BC(m, w.addr + kapu::kObjPos, size, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                w.addr + kHitRecord, damage | kVolumeHit, 0, kVolumeTargetFlags);
}

}  // namespace

// State 0: the sprite's look, size and damage by its kind bits, its
// lifetime, the first attack volume and map move (map contact bursts it at
// once).
uint32_t Lob_shot_init(module_instance* m, const lob_shot_frames& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kShotSprTurn, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnAndTurned);
  const uint32_t kind = w.get(kLobShotKind);
  if (kind & kLobAnimated) {
    set_cell(m, w, frame_table(c, kind));
    w.set(kShotSprColour, kColourNeutral);
    w.set(kShotSprTexture, kTextureAnimated);
  } else {
    w.set(kShotSprU, kFixedU);
    w.set(kShotSprV, kFixedV);
    w.set(kShotSprColour, (kind & kStrong) ? kColourStrong : kColourNeutral);
    w.set(kShotSprTexture, kTextureFixed);
  }
  shot_sprite_at_position(w);
  int32_t size;
  uint32_t damage;
  if (kind & kLobSmall) {
    damage = kDamageSmall;
    size = kSizeSmall;
  } else {
    size = kSizeLarge;
    damage = (kind & kStrong) ? kDamageStrong : kDamageWeak;
  }
  w.set(kShotSprSize, uint32_t(size));
  w.set(kDamage, damage);
  w.set(kHitWord, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kLifetime, (kind & kShortLife) ? kLifeShort : kLifeFull);
  register_volume(m, w, uint32_t(size), damage);
  w.set(kapu::kObjState, func_80049C24(m, work) != 0 ? kStateBurst : kStateFly);
  return 0;
}

// State 1: counts its lifetime and animates; ends at lifetime 0 or at
// ground level (y 0 or more) without moving, else flies on; bursts when it
// reached the player last frame or strikes the map (damaging the map cell
// unless its kind spares cells).
uint32_t Lob_shot_fly(module_instance* m, const lob_shot_frames& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t life = (w.get(kLifetime) - 1) & 0xFF;
  w.set(kLifetime, life);
  const uint32_t kind = w.get(kLobShotKind);
  if (kind & kLobAnimated) {
    // QUIRK: a lifetime past 240 would index before the table.
    const int32_t frame = port::rem_s(int32_t(kLifeFull) - int32_t(life), int32_t(kFrames));
    set_cell(m, w, frame_table(c, kind) + 2 * uint32_t(frame));
    w.set(kShotSprColour, kColourNeutral);
    func_8002CA10(m, work + kapu::kObjPos, kShadowSize, kShadowB, 0);
  } else {
    w.set(kShotSprTurn, (uint32_t(w.get(kShotSprTurn)) + kTurnStep) & kTurnMask);
  }
  if (life == 0 || w.get(kapu::kObjPosY) >= 0) {
    w.set(kapu::kObjFlags, 0);
    func_800318D8(m, work);
  } else {
    const field<int16_t> vel[] = {kapu::kObjVelX, kapu::kObjVelY, kapu::kObjVelZ};
    const field<int16_t> acc[] = {kapu::kObjAccelX, kapu::kObjAccelY, kapu::kObjAccelZ};
    const field<int32_t> pos[] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t v = uint32_t(w.get(vel[i]) + w.get(acc[i]));
      w.set(vel[i], v);
      w.set(pos[i], uint32_t(w.get(pos[i])) + (uint32_t(w.get(vel[i])) << 8));
    }
    func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
    shot_sprite_at_position(w);
  }
  if (w.get(kHitWordTop) & kReachedPlayer) {
    w.set(kHitWord, 0);
    w.set(kapu::kObjState, kStateBurst);
    return 0;
  }
  register_volume(m, w, uint32_t(w.get(kShotSprSize)), w.get(kDamage));
  w.set(kHitWord, 0);
  const uint32_t contact = func_80049C24(m, work);
  if (contact != 0) w.set(kapu::kObjState, kStateBurst);
  if ((kind & kSparesCells) == 0) func_80037738(m, contact, kCellDamage);
  return 0;
}

// State 2: leaves its burst effect (a blast for animated shots, a puff for
// the others) and is released.
uint32_t Lob_shot_burst(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t effect = func_80031618(m);
  if (effect != 0) {
    if (w.get(kLobShotKind) & kLobAnimated) {
      Fx_setup_80_42(m, work, effect);
    } else {
      Fx_setup_83(m, work, effect);
    }
  }
  w.set(kapu::kObjFlags, 0);
  func_800318D8(m, work);
  return 0;
}

// Sets an effect work up as the common blast (0x80, subtype 0x42) at the
// source work's position.
uint32_t Fx_setup_80_42(module_instance* m, uint32_t source, uint32_t effect) {
  fn_frame f(m);
  guest_rec e{m, effect};
  e.set(kapu::kObjClass, kapu::kFxClassBlast);
  e.set(kapu::kObjSubtype, kBlastSubtype);
  e.set(kapu::kObjFlags, kBlastFlags);
  fx_copy8(m, source + kapu::kObjPos, effect + kapu::kFxModelPos);
  return 0;
}

// Sets an effect work up as the common puff (0x83, subtype 0) at the
// source's x and z, at height -1.
uint32_t Fx_setup_83(module_instance* m, uint32_t source, uint32_t effect) {
  fn_frame f(m);
  guest_rec e{m, effect}, s{m, source};
  e.set(kapu::kObjClass, kapu::kFxClassPuff);
  e.set(kapu::kObjSubtype, 0);
  e.set(kapu::kObjFlags, kPuffFlags);
  e.set(kapu::kFxSprX, uint32_t(s.get(kapu::kObjPosX)));
  e.set(kapu::kFxSprY, kPuffHeight);
  e.set(kapu::kFxSprZ, uint32_t(s.get(kapu::kObjPosZ)));
  return 0;
}

}  // namespace stage_common

// The aimed and straight enemy shot.
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/sprite_shot_fields.h"
#include "src/stage_common/sprite_shots.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;


constexpr field<uint8_t> kFrameStep{10};
constexpr field<uint8_t> kLifetime{11};
constexpr field<int8_t> kSpeed{12};         // subtype 2, whole units a frame
constexpr field<int8_t> kDamage{13};
constexpr field<uint8_t> kTrail{14};
constexpr field<int16_t> kHeading{100};
constexpr uint32_t kHitRecord = 156;
constexpr field<uint32_t> kHitWord{kHitRecord};
constexpr field<uint8_t> kHitWordTop{kHitRecord + 3};
constexpr uint32_t kReachedPlayer = 0x02;  // bit 25 of the hit word

constexpr uint32_t kTexture = 0x3D08000E;
constexpr uint32_t kColour = 0x2C808080;
constexpr uint32_t kColourBig = 0x2C8080FF;
constexpr uint32_t kCellU = 0xE0, kCellV = 0x20;
constexpr uint32_t kImpactU = 0x00, kImpactV = 0x40;
constexpr int32_t kSize = 32, kSizeBig = 48;
constexpr uint32_t kDamageNormal = 20, kDamageBig = 40;
constexpr uint32_t kDrawnAndTurned = 0x22;
constexpr uint32_t kTurnStep = 8, kTurnMask = 63;
constexpr uint32_t kLastFrameStep = 6, kFrameStepSize = 2;

// Launches by subtype: aimed at the player, along the heading at 32 units
// a frame, along it at the placed speed, and the big aimed shot.
constexpr uint32_t kAimed = 0, kStraight = 1, kPlacedSpeed = 2, kAimedBig = 3;
constexpr uint32_t kStateAimed = 1, kStateStraight = 2, kStatePlaced = 3, kStateImpact = 4;
constexpr uint32_t kLifeAimed = 120, kLifeStraight = 60;
constexpr int32_t kAimedSpeed = -9;  // (rsin x -9) >> 10: 36 units a frame
constexpr uint32_t kAimedShift = 10;
constexpr int32_t kAimedUnits = 36;
constexpr uint32_t kStraightSpeed = 512;
constexpr int32_t kSixteenths = 16;

// The trail: a 72-byte effect of the stage's class 15, subtype 4, every
// other frame.
constexpr uint32_t kTrailClass = 15, kTrailSubtype = 4, kTrailEvery = 2;

constexpr uint32_t kVolumeSide = 0xA000;
constexpr uint32_t kVolumeHit = 0x08000000;
constexpr uint32_t kVolumeTargetFlags = 128;
constexpr int32_t kVolumeMargin = 16;
constexpr uint32_t kSoundLaunch = 431;

// A flight along the heading: no angles, the given forward speed.
void launch_straight(guest_rec w, uint32_t forward, uint32_t state) {
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAccelX, 0);
  w.set(kapu::kObjAccelY, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjVelX, forward);
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kTrail, 0);
  w.set(kapu::kObjState, state);
  w.set(kLifetime, kLifeStraight);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kFrameStep, 0);
  w.set(kapu::kObjHeading, uint32_t(w.get(kHeading)));
}

// One flight frame of either form: `facing` moves along the heading by the
// forward, vertical and side speeds, else by the whole-unit velocity.
void fly(module_instance* m, const enemy_shot_frames& c, uint32_t work, bool facing) {
  guest_rec w{m, work};
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  const uint32_t life = w.get(kLifetime);
  w.set(kLifetime, life - 1);
  if (life == 1) {
    func_800318D8(m, work);
  } else {
    const uint32_t step = w.get(kFrameStep) == kLastFrameStep ? 0 : w.get(kFrameStep) + kFrameStepSize;
    w.set(kFrameStep, step);
    w.set(kShotSprU, port::load_u8(m, c.frames + step));
    w.set(kShotSprV, port::load_u8(m, c.frames + step + 1));
    w.set(kShotSprTurn, (uint32_t(w.get(kShotSprTurn)) + kTurnStep) & kTurnMask);
    if (facing) {
      func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)),
                    uint32_t(w.get(kapu::kObjVelZ)));
    } else {
      const uint32_t dx = uint32_t(port::sext16(uint32_t(w.get(kapu::kObjVelX) + w.get(kapu::kObjAccelX))));
      const uint32_t dz = uint32_t(port::sext16(uint32_t(w.get(kapu::kObjVelZ) + w.get(kapu::kObjAccelZ))));
      w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X)) + (dx << 16));
      w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y)) + (uint32_t(w.get(kapu::kObjVelY)) << 16));
      w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)) + (dz << 16));
      func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
    }
    const uint32_t t = w.get(kTrail);
    if (t != 0) w.set(kTrail, t - 1);
    if (t <= 1) {
      const uint32_t trail = func_80031618(m);
      if (trail != 0) {
        guest_rec e{m, trail};
        e.set(kapu::kFxParam0, 0);
        e.set(kapu::kObjClass, kTrailClass);
        e.set(kapu::kObjSubtype, kTrailSubtype);
        e.set(kapu::kObjFlags, kapu::kFxAlive);
        e.set(kapu::kFxSprX, uint32_t(w.get(kShotSprX)));
        e.set(kapu::kFxSprY, uint32_t(w.get(kShotSprY)));
        e.set(kapu::kFxSprZ, uint32_t(w.get(kShotSprZ)));
      }
      w.set(kTrail, kTrailEvery);
    }
    shot_sprite_at_position(w);
  }
  const uint32_t contact = func_80049C24(m, work);
  if (contact == 0 && (w.get(kHitWordTop) & kReachedPlayer) == 0) {
    if (w.get(kapu::kObjFlags) & kapu::kFxAlive) {
      func_800341BC(m, work + kapu::kObjPos, uint32_t(w.get(kShotSprSize) + kVolumeMargin), 0,
                    kVolumeSide, w.get(kapu::kObjSlotId), work + kHitRecord,
                    uint32_t(w.get(kDamage)) | kVolumeHit, 0, kVolumeTargetFlags);
    }
  } else {
    w.set(kapu::kObjState, kStateImpact);
    w.set(kShotSprU, kImpactU);
    w.set(kShotSprV, kImpactV);
  }
  w.set(kHitWord, 0);
}

}  // namespace

// State 0: takes its whole-unit position, sets the sprite up and launches
// by subtype (aimed at player 0's hit point, or along its heading); a shot
// launched into the map is released at once, and the launch sounds either
// way. Another subtype stays in state 0 and launches again next frame.
uint32_t Enemy_shot_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const field<int16_t> whole_x{kapu::kObjPos16X.offset + 2}, whole_y{kapu::kObjPos16Y.offset + 2},
      whole_z{kapu::kObjPos16Z.offset + 2};
  w.set(kapu::kObjPosX, uint32_t(w.get(whole_x)));
  w.set(kapu::kObjPosY, uint32_t(w.get(whole_y)));
  w.set(kapu::kObjPosZ, uint32_t(w.get(whole_z)));
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kShotSprTexture, kTexture);
  w.set(kShotSprColour, kColour);
  shot_sprite_at_position(w);
  w.set(kShotSprU, kCellU);
  w.set(kShotSprV, kCellV);
  w.set(kShotSprSize, kSize);
  w.set(kShotSprTurn, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnAndTurned);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  w.set(kDamage, kDamageNormal);
  const uint32_t subtype = w.get(kapu::kObjSubtype);
  if (subtype == kAimedBig) {
    w.set(kShotSprColour, kColourBig);
    w.set(kShotSprSize, kSizeBig);
    w.set(kDamage, kDamageBig);
  }
  if (subtype == kAimed || subtype == kAimedBig) {
    w.set(kTrail, 0);
    w.set(kapu::kObjState, kStateAimed);
    w.set(kLifetime, kLifeAimed);
    w.set(kapu::kObjBehaviour, 0);
    w.set(kFrameStep, 0);
    const uint32_t h = uint32_t(w.get(kHeading));
    w.set(kapu::kObjVelX, uint32_t(port::sar(int32_t(port::mul(rsin(m, h), uint32_t(kAimedSpeed))), kAimedShift)));
    w.set(kapu::kObjVelZ, uint32_t(port::sar(int32_t(port::mul(rcos(m, h), uint32_t(kAimedSpeed))), kAimedShift)));
    const int32_t distance = int32_t(func_80030254(m, work, kapu::kPl00Work));
    const int32_t frames = port::div_s(distance + kAimedUnits, kAimedUnits);
    const int32_t rise = port::load_s16(m, kapu::kPl0HitCentreY) - w.get(kapu::kObjPosY);
    w.set(kapu::kObjVelY, uint32_t(port::div_s(rise, frames)));
    w.set(kapu::kObjAccelX, 0);
    w.set(kapu::kObjAccelY, 0);
    w.set(kapu::kObjAccelZ, 0);
  } else if (subtype == kStraight) {
    launch_straight(w, kStraightSpeed, kStateStraight);
  } else if (subtype == kPlacedSpeed) {
    launch_straight(w, uint32_t(w.get(kSpeed) * kSixteenths), kStatePlaced);
  }
  // QUIRK: another subtype keeps state 0, so the shot launches (and sounds)
  // again every frame; the stages' data may rely on it.
  if (func_80049C24(m, work) != 0) func_800318D8(m, work);
  w.set(kHitWord, 0);
  Sound_call2(m, kSoundLaunch, work + kapu::kObjPos);
  return 0;
}

// State 1: the aimed flight in whole units a frame, for its lifetime; map
// contact or a hit on the player shows the impact picture for a frame.
uint32_t Enemy_shot_fly(module_instance* m, const enemy_shot_frames& c, uint32_t work) {
  fn_frame f(m);
  fly(m, c, work, false);
  return 0;
}

// States 2 and 3: the same flight along the heading, by its forward,
// vertical and side speeds in sixteenths of a unit.
uint32_t Enemy_shot_fly_facing(module_instance* m, const enemy_shot_frames& c, uint32_t work) {
  fn_frame f(m);
  fly(m, c, work, true);
  return 0;
}

}  // namespace stage_common

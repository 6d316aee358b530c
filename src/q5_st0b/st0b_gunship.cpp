#include "src/q5_st0b/prelude.h"
#include "src/q5_st0b/st0b_gunship.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/field/twin_shots.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0b {
namespace {

using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint32_t kExt = 776;
constexpr port::field<uint32_t> kSplash{780};
constexpr port::field<uint16_t> kFlags{796};
constexpr port::field<int16_t> kRandom{798};
constexpr port::field<int16_t> kTimer{800};
constexpr port::field<uint32_t> kTimerWord{800};  // timer and shot counter
constexpr port::field<int16_t> kShots{802};
constexpr port::field<int16_t> kWreckFrames{804};
constexpr port::field<int16_t> kKindByte{806};
constexpr port::field<int16_t> kClimb{808};
constexpr port::field<int16_t> kDescend{810};
constexpr port::field<int16_t> kFall{812};
constexpr port::field<int16_t> kDelay{814};
constexpr port::field<int16_t> kCruiseHeight{816};
constexpr port::field<int16_t> kWobble{818};
constexpr port::field<uint32_t> kMoveResult{820};
constexpr port::field<uint32_t> kOnGround{824};
constexpr port::field<uint32_t> kGroundBelow{828};
// The target's receiver block: the hit word, then the mask word the
// registration writes.
constexpr uint32_t kReceiver = 832;
constexpr port::field<uint32_t> kHitWord = kRecvHitWord.within(kReceiver);
constexpr port::field<uint32_t> kTargetMask = kRecvMask.within(kReceiver);
constexpr uint32_t kDetection = 840;
constexpr port::field<int16_t> kPitch = kapu::kObjAngleX;
constexpr port::field<int16_t> kBank = kapu::kObjAngleZ;
constexpr port::field<uint32_t> kCollision = kapu::kObjGroundRec;
constexpr port::field<uint32_t> kDistance2 = kapu::kObjDistPl0;
constexpr port::field<uint8_t> kAnimEnd = kapu::kObjAnimControl;
constexpr port::field<uint8_t> kAnim = kapu::kObjAnimNumber;
constexpr port::field<uint16_t> kAnimHalf{172};
constexpr port::field<uint8_t> kAnimPrev = kapu::kObjAnimPrev;
constexpr port::field<int16_t> kHpBefore{178};
constexpr port::field<uint16_t> kColour = kapu::kObjColour;
constexpr uint32_t kTargetPart = 384;
constexpr port::field<uint8_t> kVariant{12};
constexpr port::field<uint8_t> kDelay512{13};
constexpr port::field<int8_t> kHeightByte{14};
constexpr port::field<uint8_t> kNoHunt{15};

// Flag word.
constexpr uint32_t kDecide = 0x0001, kActive = 0x0002, kHit = 0x0004, kTurnLeft = 0x0008,
                   kTurnRight = 0x0010, kAim = 0x0020, kFiring = 0x0040, kDying = 0x0080,
                   kWreckAnim = 0x0100, kNear = 0x0200;

constexpr uint32_t kModeTable = 0x8011B43C;
constexpr uint32_t kBehaviourTable = 0x8011B448;
constexpr uint32_t kCollisionParams = 0x8011B454;
constexpr uint32_t kWobbleTable = 0x8011B460;
constexpr int32_t kWobbleEntries = 36;

constexpr uint32_t kColourNormal = 0x4210, kColourFlash = 0x7FFF;
constexpr uint32_t kPartAngleX = 0x1F800128, kPartAngleZ = 0x1F80012C;
constexpr uint32_t kTargetRadius = 192, kTargetFlags = 0x8000, kTargetKind = 0x5880000;
constexpr uint32_t kTargetExtra = 0x800000;
constexpr uint32_t kStopped = 0x1000;
constexpr uint32_t kNoGround = 0xFFFF;
constexpr port::field<uint8_t> kClsKind{10};
constexpr port::field<uint8_t> kClsHp{11};
constexpr uint32_t kHpUnit = 16;
constexpr uint32_t kDetectionKind = 11;
constexpr uint32_t kScale = 512;
constexpr uint32_t kDelayUnit = 512;
constexpr int32_t kHeightUnit = 200, kHeightBase = -1700;
constexpr uint32_t kStepStart = 8;
constexpr uint32_t kVariantDelayed = 1, kVariantHunter = 2;

// Hits.
constexpr uint32_t kDamageMask = 0x00FFFFFF, kKindMask = 0x18000000;
constexpr uint32_t kSoundHit = 160, kSoundNoEffect = 163, kSoundNear = 336;

// The gun: pitch up 32 a frame to 512, a pair every fourth frame.
constexpr int32_t kPitchStep = 32, kPitchTop = 512;
constexpr uint32_t kNearDist = 0x8FFFF, kFarDist = 0x240000;

// Banking.
constexpr int32_t kTurn = 32, kBankStep = 8, kBankTop = 128;

// The altitude band over the lake.
constexpr int32_t kLakeX = 4608, kLakeHalfX = 11263, kLakeZ = -1536, kLakeHalfZ = 10751;
constexpr int32_t kHighAltitude = -2000;
constexpr int32_t kStepTop = 32;

// Behaviours.
enum behaviour : uint32_t { kCruise = 0, kLineUp, kWreck };
constexpr uint32_t kModeEnd = 2;
constexpr int32_t kCruiseBase = 90, kCruiseSpread = 40;
constexpr int32_t kCruiseSpeed = 768, kLineUpSpeed = 288, kWreckSpeed = 256;
constexpr int32_t kDelayStep = 48;
constexpr int32_t kLineUpFrames = 64;
constexpr uint32_t kAnyFacing = 2048;

// The wreck's effects.
constexpr uint32_t kBlastClass = 0x4180, kExplosionClass = 0x4280, kSplashClass = 0x0510,
                   kSmokeClass = 0x030B;
constexpr uint32_t kFxFlags = 5, kSmokeFlags = 1;
constexpr uint32_t kFxPos = 56;
constexpr uint32_t kSmokeWord = 0x08140000;
constexpr uint32_t kSoundBlast = 161, kSoundSplash = 333;
constexpr int32_t kWreckFall = 120;

uint32_t flags(const guest_rec& w) { return w.get(kFlags); }
void set_flags(const guest_rec& w, uint32_t v) { w.set(kFlags, v); }
uint32_t step(const guest_rec& w) { return w.get(kapu::kObjSubState); }
void set_step(const guest_rec& w, uint32_t s) { w.set(kapu::kObjSubState, s); }
uint32_t class_record(module_instance* m, const guest_rec& w) {
  return load_u32(m, kapu::kClassRecords960 + 4 * w.get(kapu::kObjClass));
}
void forward(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
}

uint32_t fx72(module_instance* m, uint32_t cls, uint32_t fx_flags) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kObjFlags, fx_flags);
  e.set(kapu::kObjClassSubtype, cls);
  return fx;
}

void smoke(module_instance* m, const guest_rec& w) {
  const uint32_t fx = fx72(m, kSmokeClass, kSmokeFlags);
  if (fx == 0) return;
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, fx + kapu::kSmallPos + 2 * i, port::load_u16(m, w.at(kObjPos + 2 * i)));
  store_u32(m, fx + kapu::kFxParam0.offset, kSmokeWord);
  store_u8(m, fx + kapu::kFxBehaviour.offset, uint32_t(w.get(kRandom)) & 15);
}

// An explosion near the wreck; its position names the sound's (the
// wreck's own when no work was free).
uint32_t explosion(module_instance* m, const guest_rec& w) {
  const uint32_t fx = fx72(m, kExplosionClass, kFxFlags);
  if (fx == 0) return w.at(kObjPos);
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, fx + kFxPos + 2 * i,
                    uint32_t(port::load_s16(m, w.at(kObjPos + 2 * i)) + int32_t(rand(m) & 63)));
  return fx + kFxPos;
}

}  // namespace

// The gunship's frame: the frame start kept, its mode routine, the
// animation (the body's own while flying, with its pitch and bank on the
// part), the ground test and move, and its target volume registered.
uint32_t Gunship_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kColour, kColourNormal);
  w.set(kAnimPrev, w.get(kAnim));
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kRandom, rand(m));
  call_address(m, load_u32(m, kModeTable + 4 * w.get(kapu::kObjState)), work, work + kExt);

  const bool same = w.get(kAnim) == w.get(kAnimPrev);
  if ((flags(w) & kDying) != 0 || w.get(kAnim) == 1) {
    if (same) {
      func_80032488(m, work);
    } else {
      func_800322A8(m, work, w.get(kAnim), 0);
    }
  } else {
    if (same) {
      func_80032538(m, work);
    } else {
      func_80032304(m, work, w.get(kAnim), 0);
    }
    port::store_u16(m, kPartAngleX, uint32_t(w.get(kPitch)));
    port::store_u16(m, kPartAngleZ, w.get(kPitch) == 0 ? uint32_t(w.get(kBank)) : 0);
    func_8003346C(m, work);
  }

  const uint32_t g = func_80048E6C(m, work);
  w.set(kOnGround, 0);
  const uint32_t r = func_8004B414(m, work);
  w.set(kMoveResult, r);
  if ((r & kStopped) == 0 && (g & 0xFFFF) == (uint32_t(w.get(kapu::kObjPosY)) & 0xFFFF)) w.set(kOnGround, 1);
  w.set(kGroundBelow, (g & 0xFFFF) != kNoGround ? 1 : 0);
  func_800341BC(m, work + kTargetPart, kTargetRadius, 0, kTargetFlags, w.get(kapu::kObjSlotId),
                work + kHitWord.offset, kTargetKind | uint32_t(w.get(kKindByte)), kTargetExtra,
                flags(w) & kDying);
  w.set(kHitWord, 0);
  return 0;
}

// The gunship's set-up (mode 0): active, its kind and hit points from its
// class record, the launch delay and cruise height from its placement
// bytes, its sight record, the model bound and drawn, then mode 1.
uint32_t Gunship_init(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec cls{m, class_record(m, w)};
  w.set(kTimerWord, 0);
  set_flags(w, kActive);
  w.set(kKindByte, cls.get(kClsKind));
  w.set(kDelay, w.get(kVariant) == kVariantDelayed ? kDelayUnit * w.get(kDelay512) : 0);
  w.set(kClimb, kStepStart);
  w.set(kDescend, kStepStart);
  w.set(kGroundBelow, 0);
  w.set(kMoveResult, 0);
  w.set(kOnGround, 0);
  w.set(kHitWord, 0);
  w.set(kTargetMask, 0);
  w.set(kWobble, 0xFFFF);
  w.set(kCruiseHeight, uint32_t(w.get(kHeightByte) * kHeightUnit + kHeightBase));
  func_80036478(m, work + kDetection, kDetectionKind, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kapu::kObjScale + 2 * i, kScale);
  w.set(kColour, kColourNormal);
  w.set(kAnim, 0);
  w.set(kAnimPrev, 0xFF);
  store_u32(m, work + stage_common::kWorkFamilyWord.offset, 0);
  w.set(kCollision, kCollisionParams);
  set_step(w, 0);
  port::store_u16(m, work + kapu::kObjState.offset, 1);
  const uint32_t hp = kHpUnit * cls.get(kClsHp);
  w.set(stage_common::kWorkHitPoints, hp);
  w.set(stage_common::kWorkStartHitPoints, hp);
  w.set(kHpBefore, hp);
  return 0;
}

// The gunship's action (mode 1): while active it takes blows; while not
// dying its gun, bank and altitude run; its flinch and wreck animations;
// then its behaviour, and on a decision it switches between cruising and
// lining up, or from the wreck to the end mode.
uint32_t Gunship_act(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (flags(w) & kActive) Gunship_damage(m, work, ext);
  if ((flags(w) & kDying) == 0) {
    Gunship_gun(m, work, ext);
    Gunship_bank(m, work, ext);
    Gunship_altitude(m, work, ext);
  }
  const uint32_t anim = w.get(kAnim);
  const bool ended = w.get(kAnimEnd) == 0xFF;
  if (anim == 2 && ended) w.set(kAnim, 3);
  if (anim == 1 || anim == 0) {
    if (anim == 1 && ended) {
      if (flags(w) & kHit) {
        w.set(kAnimHalf, 0xFF01);  // starts again on the next frame
      } else {
        w.set(kAnim, 0);
      }
    }
    if (anim == 0 && (flags(w) & kHit)) w.set(kAnim, 1);
    if (flags(w) & kWreckAnim) w.set(kAnim, 2);
  }
  call_address(m, load_u32(m, kBehaviourTable + 4 * w.get(kapu::kObjBehaviour)), work, ext);
  if ((flags(w) & kDecide) == 0) return 0;
  const bool dying = (flags(w) & kDying) != 0;
  switch (w.get(kapu::kObjBehaviour)) {
    case kCruise:
      w.set(kapu::kObjBehaviour, dying ? kWreck : kLineUp);
      break;
    case kLineUp:
      w.set(kapu::kObjBehaviour, dying ? kWreck : kCruise);
      break;
    case kWreck:
      w.set(kapu::kObjState, kModeEnd);
      w.set(kapu::kObjBehaviour, 0);
      break;
    default:
      break;
  }
  w.set(kapu::kObjSubStateStep, 0);
  set_flags(w, flags(w) & ~kDecide);
  return 0;
}

// Any hit with damage sets the hit bit (the flinch); a damaging one costs
// hit points and flashes, the last sets dying.
uint32_t Gunship_damage(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kHitWord);
  if ((d & kDamageMask) == 0) {
    set_flags(w, flags(w) & ~kHit);
    return 0;
  }
  if (d & kKindMask) {
    w.set(kHpBefore, uint32_t(w.get(stage_common::kWorkHitPoints)));
    const int32_t hp = int16_t(w.get(stage_common::kWorkHitPoints) - int16_t(d & 0xFFFF));
    w.set(stage_common::kWorkHitPoints, uint32_t(hp));
    if (hp <= 0) set_flags(w, (flags(w) & 0xFF44) | kDying | kDecide);
    Sound_call2(m, kSoundHit, work + kObjPos);
    w.set(kColour, kColourFlash);
  } else {
    Sound_call2(m, kSoundNoEffect, work + kObjPos);
  }
  set_flags(w, flags(w) | kHit);
  return 0;
}

// Pitches up while aiming and fires a pair every fourth frame from the
// top; sound 336 each time the player comes within 768 after being beyond
// 1536.
uint32_t Gunship_gun(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kAnim) == 1) set_flags(w, flags(w) & ~kAim);
  if ((flags(w) & kAim) == 0) {
    set_flags(w, flags(w) & ~(kAim | kFiring));
    w.set(kShots, 0);
    if (w.get(kPitch) > 0) w.set(kPitch, uint32_t(w.get(kPitch) - kPitchStep));
  } else if (flags(w) & kFiring) {
    if ((w.get(kShots) & 3) == 0) Obj_fire_twin_shots(m, work);
    w.set(kShots, uint32_t(w.get(kShots) + 1));
  } else if (w.get(kPitch) >= kPitchTop) {
    w.set(kPitch, uint32_t(kPitchTop));
    set_flags(w, flags(w) | kFiring);
  } else {
    w.set(kPitch, uint32_t(w.get(kPitch) + kPitchStep));
  }
  const uint32_t d2 = w.get(kDistance2);
  if (d2 <= kNearDist && (flags(w) & kNear) == 0) {
    set_flags(w, flags(w) | kNear);
    Sound_call2(m, kSoundNear, work + kObjPos);
  }
  if (d2 > kFarDist) set_flags(w, flags(w) & ~kNear);
  return 0;
}

// Turns bank by 8 a frame to +-128; straight flight levels the bank and
// then wobbles along the table. QUIRK: a bank angle that is no multiple
// of 8 never levels (it swings about 0) and the wobble does not restart;
// the wobble index wraps at 32768.
uint32_t Gunship_bank(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t bank = w.get(kBank);
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  if (flags(w) & kTurnRight) {
    w.set(kapu::kObjHeading, (heading + kTurn) & 0xFFF);
    if (bank >= -(kBankTop - 1)) w.set(kBank, uint32_t(bank - kBankStep));
    w.set(kWobble, 0xFFFF);
  } else if (flags(w) & kTurnLeft) {
    w.set(kapu::kObjHeading, (heading - kTurn) & 0xFFF);
    if (bank < kBankTop) w.set(kBank, uint32_t(bank + kBankStep));
    w.set(kWobble, 0xFFFF);
  } else if (w.get(kWobble) != -1) {
    const int32_t i = w.get(kWobble);
    w.set(kBank, port::load_u16(m, kWobbleTable + 2 * uint32_t(i % kWobbleEntries)));
    w.set(kWobble, uint32_t(i + 1) & 0x7FFF);
  } else {
    int32_t b = bank;
    if (b != 0) {
      b = b > 0 ? b - kBankStep : b + kBankStep;
      w.set(kBank, uint32_t(b));
    }
    if (b == 0) w.set(kWobble, (uint32_t(w.get(kRandom)) >> 4) & 3);
  }
  return 0;
}

// Towards the cruising height over the lake, -2000 elsewhere, the step
// growing by 8 a frame to 32 in each direction.
uint32_t Gunship_altitude(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t x = w.get(kapu::kObjPosX), z = w.get(kapu::kObjPosZ);
  const bool over_lake = x >= kLakeX - kLakeHalfX && x <= kLakeX + kLakeHalfX &&
                         z >= kLakeZ - kLakeHalfZ && z <= kLakeZ + kLakeHalfZ;
  const int32_t e = over_lake ? w.get(kCruiseHeight) : kHighAltitude;
  int32_t y = w.get(kapu::kObjPosY);
  if (e < y) {
    int32_t u = w.get(kClimb);
    if (u < kStepTop) u += int32_t(kStepStart);
    w.set(kClimb, uint32_t(u));
    w.set(kDescend, kStepStart);
    y = std::max(e, y - u);
  } else if (e > y) {
    int32_t u = w.get(kDescend);
    if (u < kStepTop) u += int32_t(kStepStart);
    w.set(kDescend, uint32_t(u));
    w.set(kClimb, kStepStart);
    y = std::min(e, y + u);
  } else {
    w.set(kClimb, kStepStart);
    w.set(kDescend, kStepStart);
  }
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  return 0;
}

// Flies fast for 90 to 129 frames; a hunter then turns toward the player,
// a delayed one ends its cruise once its delay runs out. QUIRK: a hunter
// with +15 = 1 cruises for ever.
uint32_t Gunship_cruise(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == 0) {
    w.set(kTimer, uint32_t(kCruiseBase + w.get(kRandom) % kCruiseSpread));
    set_step(w, 1);
  }
  const uint32_t seen = func_8003648C(m, work + kDetection, work);
  forward(m, work, kCruiseSpeed);
  if (w.get(kDelay) >= 0) w.set(kDelay, uint32_t(w.get(kDelay) - kDelayStep));
  if (seen != 0) {
    set_flags(w, flags(w) | kAim);
  } else {
    set_flags(w, flags(w) & ~kAim);
    if (w.get(kVariant) == kVariantHunter && w.get(kTimer) < 0 && w.get(kNoHunt) == 0) {
      const int32_t t = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                              uint32_t(w.get(kapu::kObjHeading)), kAnyFacing));
      set_flags(w, flags(w) | (t <= 0 ? (kDecide | kTurnLeft) : (kDecide | kTurnRight)));
    }
  }
  if (w.get(kVariant) == kVariantDelayed && w.get(kDelay) < 0)
    set_flags(w, (flags(w) & 0xFFD6) | kDecide | kTurnLeft);
  w.set(kTimer, uint32_t(w.get(kTimer) - 1));
  return 0;
}

// A slow pass: a delayed gunship (detection off) becomes plain when its
// 64 frames are over; a hunter keeps turning until it faces the player.
uint32_t Gunship_line_up(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == 0) {
    w.set(kTimer, uint32_t(w.get(kVariant) == kVariantDelayed
                               ? kLineUpFrames
                               : kLineUpFrames + (w.get(kRandom) & 31)));
    set_step(w, 1);
  }
  forward(m, work, kLineUpSpeed);
  bool done = false;
  if (w.get(kVariant) == kVariantDelayed || w.get(kNoHunt) == 1) {
    func_80036470(m, work + kDetection);
    if (w.get(kTimer) == 0) {
      w.set(kVariant, 0);
      done = true;
    }
  } else if (w.get(kVariant) == kVariantHunter) {
    func_8003648C(m, work + kDetection, work);
    done = Obj_facing_player(m, work) != 0 || w.get(kTimer) == 0;
  }
  if (done) set_flags(w, (flags(w) & 0xFFE6) | kDecide);
  w.set(kTimer, uint32_t(w.get(kTimer) - 1));
  return 0;
}

// The blast, the smoking fall (drifting forward for 59 frames), then
// explosions on the ground or one explosion and a splash on the water;
// the wreck vanishes on the third frame down and ends on the eighth.
uint32_t Gunship_wreck(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step(w)) {
    case 0: {
      const uint32_t fx = fx72(m, kBlastClass, kFxFlags);
      if (fx != 0) copy8(m, work + kObjPos, fx + kFxPos);
      Sound_call2(m, kSoundBlast, work + kObjPos);
      w.set(kFall, kStepStart);
      w.set(kTimer, uint32_t(kWreckFall));
      w.set(kWreckFrames, 0);
      set_flags(w, flags(w) | kWreckAnim);
      set_step(w, 1);
      smoke(m, w);
      break;
    }
    case 1: {
      const int32_t n = w.get(kWreckFrames);
      if (n == 10) w.set(kFall, 8);
      if (n == 30) w.set(kFall, 12);
      if (n == 50) w.set(kFall, 16);
      if (n < 60) forward(m, work, kWreckSpeed);
      const int32_t y = w.get(kapu::kObjPosY) + w.get(kFall);
      w.set(kapu::kObjPosY, uint32_t(y));
      w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
      if ((w.get(kMoveResult) & kStopped) != 0 || w.get(kOnGround) == 1) {
        w.set(kTimer, 0);
        set_step(w, 2);
      } else {
        smoke(m, w);
      }
      break;
    }
    case 2: {
      const int32_t t = w.get(kTimer);
      if (w.get(kGroundBelow) == 1) {
        if ((t & 3) == 0) Sound_call2(m, kSoundBlast, explosion(m, w));
      } else if (t == 0) {
        const uint32_t at = explosion(m, w);
        const uint32_t splash = fx72(m, kSplashClass, kFxFlags);
        if (splash != 0) {
          port::store_u16(m, splash + kFxPos, uint32_t(w.get(kapu::kObjPosX)));
          port::store_u16(m, splash + kFxPos + 2, 0);
          port::store_u16(m, splash + kFxPos + 4, uint32_t(w.get(kapu::kObjPosZ)));
        }
        w.set(kSplash, splash);
        Sound_call2(m, kSoundSplash, at);
      }
      if (t == 2) w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
      if (t == 7) set_step(w, 3);
      w.set(kTimer, uint32_t(t + 1));
      break;
    }
    case 3:
      set_flags(w, flags(w) | kDecide);
      break;
    default:
      break;
  }
  w.set(kWreckFrames, uint32_t(w.get(kWreckFrames) + 1));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_gunship,
    PORT_FN(0x8010CEE0, Gunship_main),
    PORT_FN(0x8010D118, Gunship_init),
    PORT_FN(0x8010D288, Gunship_act),
    PORT_FN(0x8010D494, Gunship_damage),
    PORT_FN(0x8010D558, Gunship_gun),
    PORT_FN(0x8010D8D0, Gunship_bank),
    PORT_FN(0x8010DA20, Gunship_altitude),
    PORT_FN(0x8010DC28, Gunship_cruise),
    PORT_FN(0x8010DDD8, Gunship_line_up),
    PORT_FN(0x8010DEF4, Gunship_wreck))

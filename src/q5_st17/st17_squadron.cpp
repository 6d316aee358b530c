#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_squadron.h"

#include <iterator>

#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;
using kapu::kObjVelX;
using kapu::kObjVelY;
using kapu::kObjVelZ;

// The craft's tables in the overlay's data: modes by +8, phases by +9, the
// record its set-up names, and the bank wobble's 36 angles.
constexpr uint32_t kModeTable = 0x8011B030;
constexpr uint32_t kPhaseTable = 0x8011B03C;
constexpr uint32_t kCraftRecord = 0x8011B054;
constexpr uint32_t kBankWobble = 0x8011B060;
constexpr uint32_t kBankWobbleLength = 36;
constexpr uint32_t kPatternTable = 0x8011B044;

// The class record's bytes.
constexpr field<uint8_t> kClassContactPower{10};
constexpr field<uint8_t> kClassHitPoints16{12};  // hit points / 16
constexpr uint32_t kHitPointUnit = 16;

constexpr field<int16_t> kHitPointsBefore{178};
constexpr uint32_t kModelScale = 0x0200;
constexpr uint32_t kAnimFly = 0, kAnimHit = 1, kAnimCrash = 2, kAnimWreck = 3;
constexpr uint32_t kAnimForceStart = 255;

// Banking: 8 a frame up to beyond 95 either way.
constexpr int32_t kBankStep = 8;
constexpr int32_t kBankLimit = 95;
constexpr int32_t kWobbleUpper = 18;  // the start range of side bit 0
constexpr uint32_t kWobbleWrap = 0x7FFF;

// The hit volume: model part 0, size 220, the target's facing mask and the
// contact attack of the class's power.
constexpr uint32_t kVolumeSize = 220;
constexpr uint32_t kVolumeMask = 0x8000;
constexpr uint32_t kContactAttack = 0x05880000;
constexpr uint32_t kVolumeExtra = kVolumeSource;
constexpr uint32_t kUntargetableShift = 3;  // destroyed (0x10) << 3

constexpr uint32_t kDamageKinds = 0x18000000;
constexpr uint32_t kDestroyKeep = 0xFFE4;  // clears vulnerable, hit and firing

// The crash: drift low craft sideways out of the way, then fall.
constexpr int32_t kLowZ = 1024;
constexpr int32_t kDriftForward = -128, kDriftSide = 256;
constexpr int32_t kDriftWidth = 1536;
constexpr int32_t kFallForward = -512, kFallForwardLate = -1024;
constexpr int32_t kFallStartSpeed = 128, kFallGravity = 4;
constexpr int32_t kFallLateFrame = 60;
constexpr int32_t kGroundY = -127;
enum crash_step : uint32_t { kCrashStart = 0, kCrashDrift, kCrashFall };
// The crash effect: a 72-byte work of class 0x80, type 0x41.
constexpr field<uint16_t> kFxClassType{2};
constexpr uint32_t kCrashFxClassType = 0x4180;
constexpr uint32_t kCrashFxFlags = 5;
constexpr uint32_t kFxPos = 56;

// The shots: 268-byte class 1 at the muzzles, 96 units a frame along the
// heading.
constexpr uint32_t kShotSpeed = 1536;
constexpr uint32_t kMuzzleForward = 3200, kMuzzleBelow = 3328, kMuzzleSide = 1088;
constexpr uint32_t kShotFlags = 3, kShotClass = 1;
constexpr field<uint8_t> kShotKind{15};
constexpr uint32_t kShotKindValue = 52;
constexpr uint32_t kShotSpeedShift = 8;
constexpr uint32_t kSoundShotPair = 208;
constexpr uint32_t kFireEvery = 3;  // a pair when the count's low bits are 0

// The muzzle flash sprite.
constexpr uint32_t kFlashWords[] = {0x2C808080, 0, 0x3D0840C0, 0, 0x000E40DF,
                                    0x00000040, 0x00005FC0, 0x00000008, 0x00005FDF};
constexpr uint32_t kFlashFirstWord = 4, kFlashXY = 8, kFlashZ = 16;

guest_rec craft(module_instance* m, uint32_t work) { return guest_rec{m, work}; }

uint32_t class_record(module_instance* m, uint32_t work) {
  const uint32_t table = load_u32(m, kapu::kClassRecords960);
  return load_u32(m, table + 4 * craft(m, work).get(kapu::kObjClass));
}


// Bank angle and wobble of a flying craft, from its sideways speed.
void bank(module_instance* m, guest_rec& w) {
  const int32_t side = w.get(kObjVelX);
  int32_t angle = w.get(kSqBank);
  if (side != 0) {
    if (side < 0 && angle >= -kBankLimit) w.set(kSqBank, uint32_t(angle - kBankStep));
    if (side > 0 && angle <= kBankLimit) w.set(kSqBank, uint32_t(angle + kBankStep));
    w.set(kSqWobble, uint32_t(-1));
    return;
  }
  const int32_t wobble = w.get(kSqWobble);
  if (wobble == -1) {
    if (angle != 0) {
      angle += angle > 0 ? -kBankStep : kBankStep;
      w.set(kSqBank, uint32_t(angle));
      if (port::sext16(uint32_t(angle)) != 0) return;
    }
    const uint32_t r = w.get(kSqRandom);
    w.set(kSqWobble, (w.get(kSqSide) & 1) ? ((r >> 6) & 3) + kWobbleUpper : (r >> 4) & 3);
    return;
  }
  w.set(kSqBank, port::load_u16(m, kBankWobble + 2 * (uint32_t(wobble) % kBankWobbleLength)));
  // QUIRK: the index wraps at 0x7FFF, where the table's period breaks.
  w.set(kSqWobble, uint32_t(wobble + 1) & kWobbleWrap);
}

void start_fall(guest_rec& w) {
  sq_set_flags(w, kSqCrashing);
  w.set(kObjVelZ, uint32_t(kFallForward));
  w.set(kObjVelX, 0);
  w.set(kObjVelY, uint32_t(kFallStartSpeed));
  w.set(kapu::kObjSubState, kCrashFall);
}

// A burst where the craft is, when a 72-byte work is free.
void crash_effect(module_instance* m, uint32_t work) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec e{m, fx};
  e.set(kFxClassType, kCrashFxClassType);
  e.set(kapu::kObjFlags, kCrashFxFlags);
  copy8(m, work + kapu::kObjPos, fx + kFxPos);
}

// One shot of a pair at the muzzle on `side`, with the pair's velocity.
uint32_t launch_shot(module_instance* m, fn_frame& f, uint32_t work, uint32_t side,
                     uint32_t step) {
  const uint32_t shot = func_80031518(m);
  if (shot == 0) return 0;
  guest_rec w{m, work}, s{m, shot}, v{m, step};
  const uint32_t offset = f.local(2 * kapu::kVectorSize);
  func_80030058(m, offset, uint32_t(w.get(kapu::kObjHeading)), kMuzzleForward, kMuzzleBelow, side);
  guest_rec o{m, offset};
  s.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) + o.get(kapu::kVecX)));
  s.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + o.get(kapu::kVecY)));
  s.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z) + o.get(kapu::kVecZ)));
  func_80030150(m, shot + kapu::kObjPos16, shot + kapu::kObjPos);
  s.set(kapu::kObjFlags, kShotFlags);
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjRoutine, 0);
  s.set(kShotKind, kShotKindValue);
  s.set(kObjVelX, uint32_t(v.get(kapu::kSvX)) << kShotSpeedShift);
  s.set(kObjVelY, 0);
  s.set(kObjVelZ, uint32_t(v.get(kapu::kSvZ)) << kShotSpeedShift);
  s.set(kapu::kObjFrames, 0);
  s.set(kapu::kObjAccelX, 0);
  s.set(kapu::kObjAccelY, 0);
  s.set(kapu::kObjAccelZ, 0);
  St17_squadron_muzzle_flash(m, shot + kapu::kObjPos);
  return shot;
}

}  // namespace

// The craft's frame: its mode, then its animation or, flying, its bank,
// and its hit volume for this frame.
uint32_t St17_squadron_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = craft(m, work);
  w.set(kWorkColour, kColourNormal);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kSqRandom, rand(m));
  call_address(m, load_u32(m, kModeTable + 4 * w.get(kapu::kObjState)), work, work + kSqCtrl);
  const uint32_t anim = w.get(kObjAnimNumber);
  if (anim != kAnimFly) {
    if (anim == w.get(kObjAnimPrev))
      func_80032488(m, work);
    else
      func_800322A8(m, work, anim, 0);
  } else {
    bank(m, w);
    if (w.get(kObjAnimPrev) != 0)
      func_80032304(m, work, kAnimFly, 0);
    else
      func_80032538(m, work);
    func_800334C4(m, work);
  }
  func_800341BC(m, part_point(work, 0), kVolumeSize, 0, kVolumeMask, w.get(kapu::kObjSlotId),
                work + kSqHitWord.offset, w.get(kSqContactPower) + kContactAttack, kVolumeExtra,
                (w.get(kSqFlags) & kSqDestroyed) << kUntargetableShift);
  w.set(kSqHitWord, 0);
  return 0;
}

// Mode 0: counters and patterns cleared, hit record, model, animation and
// hit points from the class record; then the attack phase.
uint32_t St17_squadron_init(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w = craft(m, work);
  w.set(kSqFlags, 0);
  w.set(kSqFireCount, 0);
  w.set(kSqWobble, uint32_t(-1));
  w.set(kSqCount, 0);
  w.set(kSqCount2, 0);
  const guest_rec cls{m, class_record(m, work)};
  w.set(kSqContactPower, cls.get(kClassContactPower));
  port::clear_bytes(m, work + kSqAccelX.offset, kSqHomeZ.offset + 2 - kSqAccelX.offset);
  port::clear_bytes(m, work + kSqHitWord.offset, 8);
  func_80036478(m, work + kSqHitRecord, 0, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, kModelScale);
  w.set(kapu::kObjScaleY, kModelScale);
  w.set(kapu::kObjScaleZ, kModelScale);
  w.set(kWorkColour, kColourNormal);
  w.set(kObjAnimNumber, kAnimFly);
  w.set(kObjAnimPrev, kAnimForceStart);
  w.set(kWorkFamilyWord, 0);
  w.set(kObjVelZ, 0);
  w.set(kObjVelX, 0);
  w.set(kObjVelY, 0);
  w.set(kSqRecord, kCraftRecord);
  w.set(kapu::kObjStateWord, 1);
  const uint32_t hp = cls.get(kClassHitPoints16) * kHitPointUnit;
  w.set(kHitPointsBefore, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kWorkHitPoints, hp);
  return 0;
}

// Mode 1: damage once vulnerable, the animation the flags ask for, the
// phase; a finished attack turns to the crash, a finished crash to release.
uint32_t St17_squadron_act(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  guest_rec w = craft(m, work);
  if (w.get(kSqFlags) & kSqVulnerable) St17_squadron_damage(m, work, ctrl);
  const uint32_t flags = w.get(kSqFlags);
  const bool on_hold = w.get(kSqAnimControl) == 255;
  switch (w.get(kObjAnimNumber)) {
    case kAnimFly:
      if (flags & kSqCrashing)
        w.set(kObjAnimNumber, kAnimCrash);
      else if (flags & kSqHit)
        w.set(kObjAnimNumber, kAnimHit);
      break;
    case kAnimHit:
      if (flags & kSqDestroyed) {
        sq_clear_flags(w, kSqHit);
        w.set(kObjAnimNumber, kAnimFly);
      } else if (flags & kSqCrashing) {
        w.set(kObjAnimNumber, kAnimCrash);
      } else if (on_hold) {
        if (flags & kSqHit) {
          w.set(kObjAnimNumber, kAnimHit);
          w.set(kObjAnimPrev, kAnimForceStart);
        } else {
          w.set(kObjAnimNumber, kAnimFly);
        }
      }
      break;
    case kAnimCrash:
      if (on_hold) w.set(kObjAnimNumber, kAnimWreck);
      break;
    default:
      break;
  }
  call_address(m, load_u32(m, kPhaseTable + 4 * w.get(kapu::kObjBehaviour)), work, ctrl);
  if (w.get(kSqFlags) & kSqPhaseDone) {
    if (w.get(kapu::kObjBehaviour) == 0) {
      w.set(kapu::kObjBehaviour, 1);
    } else {
      w.set(kapu::kObjState, 2);
      w.set(kapu::kObjBehaviour, 0);
    }
    w.set(kapu::kObjSubStateStep, 0);
    sq_clear_flags(w, kSqPhaseDone);
  }
  return 0;
}

// The frame's hits: a damaging kind costs hit points (none left: destroyed,
// the phase over) and flashes the craft; others only sound. Returns the
// flags.
uint32_t St17_squadron_damage(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w = craft(m, work);
  const uint32_t hit = w.get(kSqHitWord);
  if ((hit & kHitDamageBits) == 0) {
    sq_clear_flags(w, kSqHit);
    return w.get(kSqFlags);
  }
  if (hit & kDamageKinds) {
    w.set(kHitPointsBefore, uint32_t(w.get(kWorkHitPoints)));
    w.set(kWorkHitPoints, uint32_t(w.get(kWorkHitPoints)) - hit);
    if (w.get(kWorkHitPoints) <= 0)
      w.set(kSqFlags, (w.get(kSqFlags) & kDestroyKeep) | kSqPhaseDone | kSqDestroyed);
    Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
    w.set(kWorkColour, kColourHitFlash);
  } else {
    Sound_call2(m, kSoundBlowIgnored, work + kapu::kObjPos);
  }
  sq_set_flags(w, kSqHit);
  return w.get(kSqFlags);
}

// Mode 2: the owner learns of the loss; the work goes back to its pool.
uint32_t St17_squadron_release(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w = craft(m, work);
  guest_rec owner{m, w.get(kSqOwner)};
  owner.set(kSqOwnerLost, owner.get(kSqOwnerLost) | (1u << (w.get(kSqFormation) & 31)));
  func_80031824(m, work);
  return 0;
}

// Phase 1: a burst, a sideways drift for craft shot down low, then the fall
// until the craft is near the ground.
uint32_t St17_squadron_crash(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w = craft(m, work);
  switch (w.get(kapu::kObjSubState)) {
    case kCrashStart:
      crash_effect(m, work);
      w.set(kSqCount, 0);
      if (w.get(kObjPosZ) < kLowZ) {
        w.set(kapu::kObjSubState, kCrashDrift);
        w.set(kObjVelY, 0);
        w.set(kObjVelZ, uint32_t(kDriftForward));
        w.set(kObjVelX, uint32_t(w.get(kObjPosX) >= 0 ? kDriftSide : -kDriftSide));
      } else {
        start_fall(w);
      }
      break;
    case kCrashDrift: {
      func_8002FEA4(m, work, uint32_t(w.get(kObjVelZ)), 0, uint32_t(w.get(kObjVelX)));
      const int32_t x = w.get(kObjPosX);
      if ((x < 0 ? -x : x) <= kDriftWidth && w.get(kObjPosZ) < kLowZ) break;
      crash_effect(m, work);
      start_fall(w);
      break;
    }
    case kCrashFall: {
      w.set(kObjVelY, uint32_t(w.get(kObjVelY) + kFallGravity));
      const int32_t frame = w.get(kSqCount);
      if (frame == kFallLateFrame) w.set(kObjVelZ, uint32_t(kFallForwardLate));
      w.set(kSqCount, uint32_t(frame + 1));
      func_8002FEA4(m, work, uint32_t(w.get(kObjVelZ)), uint32_t(w.get(kObjVelY)), 0);
      if (w.get(kObjPosY) >= kGroundY) sq_set_flags(w, kSqPhaseDone);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Phase 0: the body's contact with the player, the flight pattern, and a
// shot pair every fourth frame while the pattern fires.
uint32_t St17_squadron_attack(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  guest_rec w = craft(m, work);
  func_8003648C(m, work + kSqHitRecord, work);
  call_address(m, load_u32(m, kPatternTable + 4 * w.get(kapu::kObjSubState)), work, ctrl);
  const uint32_t flags = w.get(kSqFlags);
  if (w.get(kObjAnimNumber) == kAnimHit) {
    sq_clear_flags(w, kSqFiring);
    w.set(kSqFireCount, 0);
  } else if (flags & kSqFiring) {
    const uint32_t count = uint32_t(w.get(kSqFireCount));
    if ((count & kFireEvery) == 0) St17_squadron_fire_pair(m, work);
    w.set(kSqFireCount, count + 1);
  } else {
    w.set(kSqFireCount, 0);
  }
  return 0;
}

// Two shots from the muzzles either side of the craft along its heading,
// each with its flash; the pair's sound when at least one left.
uint32_t St17_squadron_fire_pair(module_instance* m, uint32_t work) {
  fn_frame f(m, 3 * kapu::kVectorSize);
  const uint32_t step16 = f.local(0), step = f.local(kapu::kVectorSize);
  func_80030058(m, step16, uint32_t(craft(m, work).get(kapu::kObjHeading)), kShotSpeed, 0, 0);
  func_80030150(m, step16, step);
  const uint32_t first = launch_shot(m, f, work, kMuzzleSide, step);
  const uint32_t second = launch_shot(m, f, work, uint32_t(-int32_t(kMuzzleSide)), step);
  if (second != 0)
    Sound_call2(m, kSoundShotPair, second + kapu::kObjPos);
  else if (first != 0)
    Sound_call2(m, kSoundShotPair, first + kapu::kObjPos);
  return 0;
}

// A muzzle flash sprite at the i16 position.
uint32_t St17_squadron_muzzle_flash(module_instance* m, uint32_t pos) {
  fn_frame f(m);
  const uint32_t prim = func_8002D464(m);
  // MENDED: the console filled the sprite record even when the frame's list
  // was full and func_8002D464 answered 0, writing over low memory; the flash
  // is skipped instead (St17SquadronTest.NoSpriteRecordLeftSkipsTheFlash).
  if (prim == 0) return 0;
  for (uint32_t i = 0; i < std::size(kFlashWords); ++i)
    store_u32(m, prim + kFlashFirstWord + 4 * i, kFlashWords[i]);
  store_u32(m, prim + kFlashXY, load_u32(m, pos));
  store_u32(m, prim + kFlashZ, uint32_t(port::load_s16(m, pos + kapu::kSvZ.offset)));
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_squadron,
    PORT_FN(0x80103108, St17_squadron_main),
    PORT_FN(0x801033E4, St17_squadron_init),
    PORT_FN(0x80103520, St17_squadron_act),
    PORT_FN(0x801036B4, St17_squadron_release),
    PORT_FN(0x801036EC, St17_squadron_attack),
    PORT_FN(0x801037B4, St17_squadron_crash),
    PORT_FN(0x8010483C, St17_squadron_damage),
    PORT_FN(0x80104900, St17_squadron_fire_pair),
    PORT_FN(0x80104B34, St17_squadron_muzzle_flash))

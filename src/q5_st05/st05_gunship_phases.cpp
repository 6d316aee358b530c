// The gunship's four flight phases: hovering until its fight begins, the
// attack run along its course, the turn, and the crash with smoke, a dive,
// explosions and a wreck left behind.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/twin_shots.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_gunship.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st05 {
namespace {

using kapu::kObjHeading;
using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;

constexpr field<uint8_t> kSubState = kapu::kObjSubState;

// Hovering.
constexpr uint32_t kFightFlag = 1552;
constexpr int32_t kHoverY = -1024;
constexpr uint32_t kWaveMask = 63;

// The attack run and the turn.
constexpr int32_t kRunBase = 90, kRunSpread = 40;
constexpr uint32_t kRunSpeed = 512, kSlowSpeed = 192;
constexpr uint32_t kTurnRight = kGunshipDone | kGunshipTurnRight;
constexpr uint32_t kTurnLeft = kGunshipDone | kGunshipTurnLeft;
constexpr uint32_t kDropAttack = 0xFF7F;
constexpr uint32_t kDropAttackAndHold = 0xFF6F;
constexpr uint32_t kWholeTurn = 2048;
constexpr uint32_t kTurnBits = 31, kTurnBase = 64;
constexpr uint32_t kStopTurn = 0xFF9E;
constexpr uint32_t kStopTurnOffCourse = 0xFF86;
constexpr uint32_t kBackOnCourse = kGunshipDone | kGunshipOnCourse | kGunshipHolding;
constexpr int32_t kHoldFrames = 32;

// The crash.
constexpr uint32_t kProbeAhead = 15360;
constexpr uint32_t kGroundKind = 0xFFFF;
constexpr int32_t kStreetLevel = -639;
constexpr int32_t kCrashTimer = 120;
constexpr int32_t kTurnStep = 32;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kDiveSpeed = 256;
constexpr int32_t kDiveLevel = -192;
constexpr int32_t kExplodeFrames = 10, kWreckFrame = 4, kBlastEvery = 4;
constexpr uint32_t kFloorContact = 0x1000;
enum : uint32_t { kCrashStart, kCrashTurnAway, kCrashRun, kCrashDive, kCrashExplode, kCrashEnd };

// Effect works.
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<uint32_t> kFxParamWord{kapu::kFxParam0.offset};  // the four per-class bytes
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
constexpr uint32_t kFxPoint = 56;
constexpr field<int16_t> kFxAtX{56};
constexpr field<int16_t> kFxAtY{58};
constexpr field<int16_t> kFxAtZ{60};
constexpr uint32_t kSmokeClass = 0x030B, kSmokeFlags = 1, kSmokeWord = 0x08140000;
constexpr uint32_t kStartBurstClass = 0x4180, kBlastClass = 0x4280, kBurstFlags = 5;
constexpr uint32_t kBlastSpread = 63;
// The wreck: a 960-byte work of class 0, subtype 1, routine 1.
constexpr uint32_t kWreckClass = 0x0100, kWreckRoutine = 1, kWreckFlags = 1;
constexpr int32_t kWreckBack = -768, kWreckUp = -1024;

uint32_t flags(const guest_rec& w) { return w.get(kGunshipFlags); }
void set_flags(const guest_rec& w, uint32_t bits) { w.set(kGunshipFlags, flags(w) | bits); }
void forward(module_instance* m, uint32_t work, uint32_t speed) { func_8002FEA4(m, work, speed, 0, 0); }
void set_y(const guest_rec& w, int32_t y) {
  w.set(kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
}

void smoke(module_instance* m, const guest_rec& w) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec e{m, fx};
  e.set(kFxClassSubtype, kSmokeClass);
  e.set(kFxFlags, kSmokeFlags);
  e.set(kFxParamWord, kSmokeWord);
  e.set(kFxX, uint32_t(w.get(kObjPosX)));
  e.set(kFxY, uint32_t(w.get(kObjPosY)));
  e.set(kFxZ, uint32_t(w.get(kObjPosZ)));
  e.set(kapu::kFxBehaviour, w.get(kGunshipRandom) & 0x0F);
}

// The point 960 ahead (i16 at `probe`, through the 16.16 scratch at
// `scratch`) and whether it lies off the course.
bool probe_off_course(module_instance* m, const guest_rec& w, uint32_t scratch, uint32_t probe) {
  gunship_probe(m, w.addr, uint32_t(w.get(kObjHeading)), kProbeAhead, scratch, probe);
  const guest_rec p{m, probe};
  return St05_course_test(m, uint32_t(p.get(kapu::kSvX)), uint32_t(p.get(kapu::kSvZ)),
                          gunship_quadrant(w.get(kObjHeading))) == 1;
}

// Steps 1 and 2 once off course: the timer runs out into the explosion.
void crash_timer(module_instance* m, const guest_rec& w) {
  if (w.get(kGunshipTimer) < 1) {
    w.set(kGunshipTimer, 0);
    w.set(kSubState, kCrashExplode);
    return;
  }
  w.set(kGunshipTimer, uint32_t(w.get(kGunshipTimer) - 1));
  smoke(m, w);
}

void fall(const guest_rec& w) { set_y(w, w.get(kObjPosY) + w.get(kGunshipFall)); }

// The wreck left behind: 48 back and 64 up from the gunship.
void leave_wreck(module_instance* m, const guest_rec& w) {
  const uint32_t wreck = func_80031418(m);
  if (wreck == 0) return;
  guest_rec r{m, wreck};
  r.set(kapu::kObjRoutine, kWreckRoutine);
  r.set(kapu::kObjFlags, kWreckFlags);
  port::clear_bytes(m, wreck + kapu::kObjState.offset, 8);
  r.set(kapu::kObjClassSubtype, kWreckClass);
  copy8(m, w.at(kapu::kObjPos), wreck + kapu::kObjPos);
  r.set(kapu::kObjPos16X, uint32_t(w.get(kObjPosX)) << 16);
  r.set(kapu::kObjPos16Y, uint32_t(w.get(kObjPosY)) << 16);
  r.set(kapu::kObjPos16Z, uint32_t(w.get(kObjPosZ)) << 16);
  copy8(m, w.at(kapu::kObjAngles), wreck + kapu::kObjAngles);
  func_8002FEA4(m, wreck, uint32_t(kWreckBack), uint32_t(kWreckUp), 0);
}

// An explosion near the gunship, with its sound; without a free work the
// sound comes from the gunship itself.
void blast(module_instance* m, const guest_rec& w) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) {
    Sound_call2(m, kSoundDeath, w.at(kapu::kObjPos));
    return;
  }
  guest_rec e{m, fx};
  e.set(kFxClassSubtype, kBlastClass);
  e.set(kFxFlags, kBurstFlags);
  e.set(kFxAtX, uint32_t(w.get(kObjPosX) + int32_t(rand(m) & kBlastSpread)));
  e.set(kFxAtY, uint32_t(w.get(kObjPosY) + int32_t(rand(m) & kBlastSpread)));
  e.set(kFxAtZ, uint32_t(w.get(kObjPosZ) + int32_t(rand(m) & kBlastSpread)));
  Sound_call2(m, kSoundDeath, fx + kFxPoint);
}

}  // namespace

// Phase 0: bobs on the wave table around 1024 up until flag 1552.
uint32_t St05_gunship_wait(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  int32_t y = kHoverY;
  if (Sce_flag_test(m, kFightFlag)) {
    w.set(kGunshipTimer, 0);
    set_flags(w, kGunshipDone);
  } else {
    const uint32_t i = uint32_t(w.get(kGunshipTimer)) & kWaveMask;
    y = int16_t(kHoverY + ((3 * port::load_s16(m, kapu::kSinTable + 2 * i)) >> 9));
    w.set(kGunshipTimer, uint32_t(w.get(kGunshipTimer) + 1));
  }
  set_y(w, y);
  return 0;
}

// Phase 1: flies the course for 90..129 frames of not attacking; an
// attack is wanted while the player is in its attack box; leaving the
// course or the timer ends the run with a turn.
uint32_t St05_gunship_attack_run(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    w.set(kGunshipTimer, uint32_t(int16_t(w.get(kGunshipRandom)) % kRunSpread + kRunBase));
    w.set(kSubState, 1);
  }
  if (!(flags(w) & kGunshipOnCourse)) {
    func_80036470(m, work + kGunshipAttack);
    forward(m, work, kSlowSpeed);
    w.set(kGunshipFlags,
          (flags(w) & kDropAttack) | ((flags(w) & kGunshipReared) ? kTurnLeft : kTurnRight));
    return 0;
  }
  const uint32_t in_box = func_8003648C(m, work + kGunshipAttack, work);
  forward(m, work, kRunSpeed);
  if (!(flags(w) & kGunshipHolding)) {
    if (in_box == 1) {
      set_flags(w, kGunshipAttackWanted);
    } else if (in_box == 0 && w.get(kGunshipTimer) < 0) {
      w.set(kGunshipFlags, flags(w) & kDropAttackAndHold);
      const int32_t a = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                              uint32_t(w.get(kObjHeading)), kWholeTurn));
      set_flags(w, a <= 0 ? kTurnRight : kTurnLeft);
    }
  }
  if (!(flags(w) & kGunshipAttackWanted)) w.set(kGunshipTimer, uint32_t(w.get(kGunshipTimer) - 1));
  return 0;
}

// Phase 2: turns for 64..95 frames or, on the course, until it faces the
// player; off the course it turns its whole time and then holds the course
// check for 32 frames.
uint32_t St05_gunship_turn(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  (void)ext;
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    w.set(kGunshipTimer, (w.get(kGunshipRandom) & kTurnBits) | kTurnBase);
    w.set(kSubState, 1);
  }
  forward(m, work, kSlowSpeed);
  if (flags(w) & kGunshipOnCourse) {
    func_8003648C(m, work + kGunshipAttack, work);
    if (Obj_facing_player(m, work) || w.get(kGunshipTimer) == 0)
      w.set(kGunshipFlags, (flags(w) & kStopTurn) | kGunshipDone);
  } else {
    func_80036470(m, work + kGunshipAttack);
    if (w.get(kGunshipTimer) == 0) {
      w.set(kGunshipHold, kHoldFrames);
      w.set(kGunshipFlags, (flags(w) & kStopTurnOffCourse) | kBackOnCourse);
    }
  }
  w.set(kGunshipTimer, uint32_t(w.get(kGunshipTimer) - 1));
  return 0;
}

// Phase 3, the crash: a burst and the death sound, then the smoking ship
// turns away while its probe finds it off course and runs on until the
// street is below it; it dives, falling faster, until it is low or touches
// the floor, then blows up in blasts, leaving its wreck, and is done.
uint32_t St05_gunship_crash(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m, 32);
  (void)ext;
  guest_rec w{m, work};
  const uint32_t scratch = f.local(0), probe = f.local(24);
  switch (w.get(kSubState)) {
    case kCrashStart: {
      const uint32_t fx = func_80031618(m);
      if (fx != 0) {
        guest_rec e{m, fx};
        e.set(kFxClassSubtype, kStartBurstClass);
        e.set(kFxFlags, kBurstFlags);
        copy8(m, work + kapu::kObjPos, fx + kFxPoint);
      }
      Sound_call2(m, kSoundDeath, work + kapu::kObjPos);
      w.set(kGunshipFall, 8);
      w.set(kGunshipTimer, kCrashTimer);
      w.set(kGunshipCrashFrames, 0);
      set_flags(w, kGunshipHitNow);
      w.set(kSubState, probe_off_course(m, w, scratch, probe) ? kCrashTurnAway : kCrashRun);
      smoke(m, w);
      break;
    }
    case kCrashTurnAway:
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kTurnStep) & kHeadingMask);
      forward(m, work, kSlowSpeed);
      if (probe_off_course(m, w, scratch, probe)) {
        crash_timer(m, w);
      } else {
        w.set(kGunshipTimer, kCrashTimer);
        set_flags(w, kGunshipOnCourse);
        w.set(kSubState, kCrashRun);
        smoke(m, w);
      }
      break;
    case kCrashRun:
      forward(m, work, kDiveSpeed);
      if (probe_off_course(m, w, scratch, probe)) {
        w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kTurnStep) & kHeadingMask);
        forward(m, work, kSlowSpeed);
        crash_timer(m, w);
      } else if (int32_t(func_80048EA4(m, probe, kGunshipProbe, 0, kGroundKind)) >= kStreetLevel) {
        w.set(kGunshipCrashFrames, 0);
        set_flags(w, kGunshipCrashPose);
        w.set(kSubState, kCrashDive);
        smoke(m, w);
      } else {
        crash_timer(m, w);
      }
      break;
    case kCrashDive: {
      const int32_t n = w.get(kGunshipCrashFrames);
      if (n == 10) w.set(kGunshipFall, 8);
      if (n == 30) w.set(kGunshipFall, 12);
      if (n == 50) w.set(kGunshipFall, 16);
      if (n < 60) forward(m, work, kDiveSpeed);
      fall(w);
      if (w.get(kObjPosY) <= kDiveLevel && !(w.get(kGunshipContact) & kFloorContact) &&
          w.get(kGunshipOnGround) != 1) {
        smoke(m, w);
      } else {
        w.set(kGunshipTimer, 0);
        w.set(kSubState, kCrashExplode);
      }
      break;
    }
    case kCrashExplode: {
      const int32_t d = w.get(kGunshipTimer);
      fall(w);
      if (d == kWreckFrame) {
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
        leave_wreck(m, w);
        func_80047148(m, work, work + kapu::kObjPos);
      }
      if (d % kBlastEvery == 0) blast(m, w);
      if (d == kExplodeFrames - 1) {
        w.set(kSubState, kCrashEnd);
      } else {
        w.set(kGunshipTimer, uint32_t(d + 1));
      }
      break;
    }
    case kCrashEnd:
      set_flags(w, kGunshipDone);
      break;
    default:
      break;
  }
  w.set(kGunshipCrashFrames, uint32_t(w.get(kGunshipCrashFrames) + 1));
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gunship_phases,
    PORT_FN(0x80119E3C, St05_gunship_wait),
    PORT_FN(0x80119EE8, St05_gunship_attack_run),
    PORT_FN(0x8011A094, St05_gunship_turn),
    PORT_FN(0x8011A194, St05_gunship_crash))

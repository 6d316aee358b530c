// The flying machine's behaviours: the attack run that weaves toward the
// player releasing projectiles, the route flight that lands for a ramming
// machine and carries it to a drop point, and the fall after it is shot
// down.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/st06_bomber.h"
#include "src/q5_st06/imports.h"
#include "src/q5_st06/st06_rammer.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

uint32_t St06_bomber_drop_bomb(module_instance* m, uint32_t work);

namespace {

using namespace bomber;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;
using rammer::clear_flags;
using rammer::has_flags;
using rammer::kFlags;
using rammer::set_flags;

constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint8_t kAnimHeld = 255;

// The attack run.
constexpr uint8_t kAnimWingsUp = 5, kAnimCruise = 10;
constexpr uint32_t kSoundAttack = 233;
constexpr uint32_t kSidePoint = kapu::kObjTarget;  // this machine's copy of its first part point
constexpr uint16_t kSideBox[4] = {2, 9, 4, 0};
constexpr uint32_t kSideBoxBytes = 8, kSideOutBytes = 16;
constexpr uint32_t kSideLeft = 0x1, kSideAhead = 0x2;
constexpr int32_t kWeaveBase = 16, kWeavePerStep = 4;
constexpr int16_t kAttackSpeed = 512;
constexpr uint32_t kReleaseSpread = 15;
constexpr int16_t kReleaseMin = 24;
constexpr uint32_t kReleaseRange = 1023;

// The projectile: a 268-byte work of the stage's class 6.
constexpr uint16_t kBombClass = 0x8006;
constexpr uint8_t kBombFlags = 1;
constexpr uint32_t kBombClear = 156;  // 8 bytes
constexpr uint32_t kSoundBomb = 232;

// The route flight.
constexpr int16_t kCarrySpeed = 384, kRaceSpeed = 768;
constexpr int16_t kDescend = 256, kClimb = -256;
constexpr int32_t kClimbTop = -1600;
constexpr uint8_t kAnimStill = 0, kAnimOpen = 1, kAnimRelease = 2, kAnimClose = 3,
                  kAnimClosed = 4, kAnimRace = 12;
constexpr uint8_t kFarDropEnd1 = 7, kFarDropEnd0 = 0;
constexpr uint8_t kDropMask = 7;
constexpr uint32_t kSoundSetOff = 230, kSoundRelease = 229, kSoundLanding = 231;

// The fall.
constexpr uint8_t kAnimFall = 9;
constexpr int16_t kFallGravity = 24;
constexpr int32_t kCrashDepth = 320;
constexpr uint32_t kWreckedOnGround = 0x00000002;  // state 2, steps 0, as one word
constexpr uint32_t kShakeSize = 16, kShakeTime = 1024, kShakeRange = 8192;

void anim(guest_rec& w, uint8_t n) { w.set(kapu::kObjAnimNumber, n); }
bool anim_held(const guest_rec& w) { return w.get(kapu::kObjAnimControl) == kAnimHeld; }

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < 8; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void move(module_instance* m, const guest_rec& w) {
  func_8002FEA4(m, w.addr, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)), 0);
}

// The end point the route flight heads for: end point 0 on side 1, end
// point 1 on side 0.
uint32_t route_target(const guest_rec& w) {
  return w.get(kRouteRec) + (w.get(kRouteSide) == 1 ? kRouteEnd0 : kRouteEnd1);
}

// Whether x has reached `to` in the direction of the side: rising to it on
// side 0, falling to it on side 1.
bool reached_x(const guest_rec& w, int32_t to) {
  const int32_t x = w.get(kapu::kObjPosX);
  return w.get(kRouteSide) == 0 ? x >= to : x <= to;
}

void say(module_instance* m, uint32_t work, uint32_t sound) {
  Sound_call2(m, sound, work + kapu::kObjPos);
}

}  // namespace

// Behaviour 1: raises its wings, then flies at the player weaving to keep
// it ahead, releasing a projectile every 24 to 39 frames when close; ends
// when the group director asks for the route.
uint32_t St06_bomber_attack_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kSideBoxBytes + kSideOutBytes);
  guest_rec w{m, work};
  if (w.get(kStep) == 0) {
    if (w.get(kapu::kObjAnimNumber) != kAnimWingsUp) {
      anim(w, kAnimWingsUp);
      say(m, work, kSoundAttack);
    } else if (anim_held(w)) {
      w.set(kStep, 1);
      anim(w, kAnimCruise);
    }
    return 0;
  }
  copy8(m, kapu::kPl0Pos, kapu::kPl0Target);
  copy8(m, work + kapu::kObjPartPos, work + kSidePoint);
  const uint32_t box = f.local(0), out = f.local(kSideBoxBytes);
  for (uint32_t i = 0; i < 4; ++i) port::store_u16(m, box + 2 * i, kSideBox[i]);
  for (uint32_t i = 0; i < kSideOutBytes; i += 4) store_u32(m, out + i, 0);
  const uint32_t side = func_80030418(m, work, kapu::kPl00Work, box, out);
  const int32_t t = kWeaveBase + kWeavePerStep * int32_t(w.get(kCourseMode));
  int32_t h = w.get(kapu::kObjHeading);
  if (side & kSideLeft) h -= t;
  else if ((side & kSideAhead) == 0) h += t;
  w.set(kapu::kObjHeading, uint32_t(h) & kAngleMask);
  w.set(kapu::kObjVelX, kAttackSpeed);
  func_8002FEA4(m, work, kAttackSpeed, 0, 0);
  if (w.get(rammer::kTimer) != 0) {
    w.set(rammer::kTimer, w.get(rammer::kTimer) - 1);
  } else {
    w.set(rammer::kTimer, int32_t(w.get(rammer::kRandom) & kReleaseSpread) + kReleaseMin);
    // QUIRK: a machine whose byte +10 was set never releases, however long
    // the run lasts.
    if (w.get(kPlayerDistance) <= kReleaseRange && w.get(kAttackHold) == 0 &&
        port::load_u8(m, kapu::kEventState) == 0)
      St06_bomber_drop_bomb(m, work);
  }
  if (has_flags(w, kFlagRoute)) set_flags(w, kFlagDone);
  return 0;
}

// Releases one projectile from the first part point; none when no
// 268-byte work is free.
uint32_t St06_bomber_drop_bomb(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t b = func_80031518(m);
  if (b == 0) return 0;
  guest_rec o{m, b};
  o.set(kapu::kObjStateWord, 0);
  o.set(kapu::kObjParam, 0);
  o.set(kapu::kObjClassSubtype, kBombClass);
  o.set(kapu::kObjFlags, kBombFlags);
  store_u32(m, b + kBombClear, 0);
  store_u32(m, b + kBombClear + 4, 0);
  o.set(stage_common::kWorkFamilyWord, 0);
  const uint32_t p = work + kapu::kObjPartPos;
  copy8(m, p, b + kapu::kObjPos);
  const guest_rec pt{m, p};
  o.set(kapu::kObjPos16X, int32_t(uint32_t(pt.get(kapu::kSvX)) << 16));
  o.set(kapu::kObjPos16Y, int32_t(uint32_t(pt.get(kapu::kSvY)) << 16));
  o.set(kapu::kObjPos16Z, int32_t(uint32_t(pt.get(kapu::kSvZ)) << 16));
  say(m, work, kSoundBomb);
  return 0;
}

// Behaviour 2: the route flight between the route's two end points:
// carrying a ramming machine to a drop point and releasing it, or flying
// empty to the far end to land for one and climbing back.
uint32_t St06_bomber_route(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjVelX, 0);
  w.set(kapu::kObjVelY, 0);
  const uint32_t side = w.get(kRouteSide);
  const guest_rec target{m, route_target(w)};
  const uint32_t r = w.get(rammer::kRandom);
  const bool linked = w.get(rammer::kLink) != 0;
  switch (w.get(kStep)) {
    case 0:
      w.set(kapu::kObjHeading, func_80031198(m, work + kapu::kObjPos, target.addr));
      w.set(kapu::kObjVelX, kCarrySpeed);
      if (linked) {
        w.set(kStep, 1);
        anim(w, kAnimStill);
        w.set(kDropPoint, side == 0 ? kFarDropEnd1 : kFarDropEnd0);
        set_flags(w, kFlagHeightOff);
      } else {
        w.set(kStep, 6);
        const uint32_t a = w.get(kapu::kObjAnimNumber);
        if (a != kAnimClose && a != kAnimClosed) anim(w, kAnimRace);
        w.set(kDropPoint, r & kDropMask);
      }
      set_flags(w, kFlagRouteUnderWay);
      say(m, work, kSoundSetOff);
      break;
    case 1:
      w.set(kapu::kObjVelX, kCarrySpeed);
      if (!linked) {
        w.set(kStep, 5);
        anim(w, kAnimOpen);
      } else {
        const guest_rec drop{m, w.get(kRouteRec) + kRouteDrops +
                                    kRoutePointBytes * w.get(kDropPoint)};
        if (reached_x(w, drop.get(kapu::kSvX))) {
          anim(w, kAnimOpen);
          w.set(kapu::kObjVelX, 0);
          w.set(kStep, 2);
        }
      }
      break;
    case 2:
      anim(w, kAnimOpen);
      if (anim_held(w)) {
        anim(w, kAnimRelease);
        w.set(kStep, 3);
        w.set(kSignals, kSignalRelease);
        say(m, work, kSoundRelease);
      }
      break;
    case 3:
      anim(w, kAnimRelease);
      clear_flags(w, kFlagRouteUnderWay);
      if (anim_held(w)) {
        uint32_t next = r & kDropMask;
        if (next == w.get(kDropPointBefore)) next ^= kDropMask;
        w.set(kDropPoint, next);
        w.set(kDropPointBefore, next);
        anim(w, kAnimClose);
        w.set(kStep, 4);
      }
      break;
    case 4:
      anim(w, kAnimClose);
      if (anim_held(w)) {
        w.set(kStep, 6);
        clear_flags(w, kFlagDone | kFlagHeightOff);
        set_flags(w, kFlagDone);
      }
      break;
    case 5:
      anim(w, kAnimOpen);
      if (anim_held(w)) {
        w.set(kStep, 3);
        anim(w, kAnimRelease);
        say(m, work, kSoundRelease);
      }
      break;
    case 6:
      w.set(kapu::kObjVelX, kRaceSpeed);
      set_flags(w, kFlagRouteUnderWay);
      if (reached_x(w, target.get(kapu::kSvX))) {
        w.set(kapu::kObjVelX, 0);
        w.set(kStep, 7);
      }
      break;
    case 7:
      w.set(kapu::kObjVelY, kDescend);
      set_flags(w, kFlagHeightOff);
      if (w.get(kapu::kObjPosY) >= target.get(kapu::kSvY)) {
        w.set(kRouteSide, side ^ 1);
        if (!linked) {
          anim(w, kAnimStill);
          w.set(kSignals, w.get(kSignals) | kSignalLanded);
          say(m, work, kSoundLanding);
        }
        w.set(kStep, 8);
      }
      break;
    case 8:
      w.set(kapu::kObjHeading, func_80031198(m, work + kapu::kObjPos, route_target(w)));
      w.set(kStep, 9);
      break;
    case 9:
      w.set(kapu::kObjVelY, kClimb);
      if (w.get(kapu::kObjPosY) <= kClimbTop) w.set(kStep, 1);
      break;
    default:
      break;
  }
  move(m, w);
  return 0;
}

// Behaviour 3: shot down: a spark, then it falls, keeping its forward
// speed, until it is well into the ground, where the wreck begins.
uint32_t St06_bomber_shot_down(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) == 0) {
    anim(w, kAnimFall);
    w.set(kStep, 1);
    St06_spark_spawn(m, work + kapu::kObjPartPos);
    return 0;
  }
  w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) + kFallGravity);
  move(m, w);
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (g < w.get(kapu::kObjPosY) - kCrashDepth) {
    w.set(kapu::kObjVelX, 0);
    w.set(kapu::kObjVelY, 0);
    w.set(kapu::kObjStateWord, kWreckedOnGround);
    Swing_Camera2(m, kShakeSize, kShakeTime, kShakeRange, work + kapu::kObjPos);
  }
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_bomber_moves,
    PORT_FN(0x80111264, St06_bomber_attack_run),
    PORT_FN(0x8011146C, St06_bomber_route),
    PORT_FN(0x8011193C, St06_bomber_shot_down),
    PORT_FN(0x80111C4C, St06_bomber_drop_bomb))

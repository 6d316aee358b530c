// The flying machine's frame, start-up and states: it keeps its cruise
// height or sinks toward the player's, chooses between the attack run and
// the route flight as the group director asks, takes hits, bursts on the
// ground after its fall, and flies its scripted course in scenes.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/st06_bomber.h"
#include "src/q5_st06/imports.h"
#include "src/q5_st06/st06_rammer.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

namespace q5_st06 {

uint32_t St06_bomber_target(module_instance* m, uint32_t work);
uint32_t St06_bomber_damage(module_instance* m, uint32_t work);
uint32_t St06_bomber_choose(module_instance* m, uint32_t work);
uint32_t St06_bomber_follow_height(module_instance* m, uint32_t work);
uint32_t St06_bomber_cruise_height(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using rammer::clear_flags;
using rammer::has_flags;
using rammer::kFlags;
using rammer::set_flags;
using namespace bomber;

constexpr uint32_t kStateTable = 0x8012524C;      // by +8: init, active, wreck, scripted
constexpr uint32_t kBehaviourTable = 0x8012525C;  // by +9: idle, attack, route, shot down
constexpr uint32_t kGroundParams = 0x8012526C;
constexpr uint32_t kRouteRecs = 0x80125278;
constexpr uint32_t kRouteRecBytes = 80;

enum : uint8_t { kActive = 1, kScripted = 3 };

constexpr uint16_t kColourNormal = 0x4210;
constexpr int16_t kScaleNormal = 512;
constexpr uint8_t kAnimStart = 4, kAnimStill = 0, kAnimCruise = 10;
constexpr uint32_t kShadowSize = 256, kShadowScale = 512;

constexpr uint32_t kNearPlayer = 2048;
constexpr uint32_t kPlayerY = kapu::kPl00Work + kapu::kObjPosY.offset;
constexpr int32_t kClimb = 16, kGroundMargin = 16;
constexpr int32_t kCruiseLow = -1616, kCruiseHigh = -1583;

constexpr int16_t kWreckSparkRounds = 3;
constexpr int32_t kBurstLift = 128, kLeftLift = 192;
constexpr field<uint16_t> kLeftClassSubtype{2};
constexpr uint16_t kLeftClass = 0x0100;  // class 0, subtype 1
constexpr uint8_t kLeftRoutine = 1, kLeftFlags = 1;
constexpr uint32_t kPointBytes = 8;

constexpr int16_t kCircleSpeed = 256, kCourseSpeed = 192;
constexpr int16_t kHideCircle = 600, kHideLate = 1400, kShow = 1000, kHideGlide = 1100;

void show(guest_rec& w, bool on) {
  const uint32_t f = w.get(kapu::kObjFlags);
  w.set(kapu::kObjFlags, on ? (f | kapu::kObjFlagDrawn) : (f & ~uint32_t(kapu::kObjFlagDrawn)));
}

void set_height(guest_rec& w, int32_t y) {
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}

// In the ground: stopped, back at the last frame's place and 16 higher.
int32_t out_of_ground(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjVelX, 0);
  stage_common::restore_frame_start(m, work);
  return w.get(kapu::kObjPrevPosY) - kClimb;
}

void fly(module_instance* m, guest_rec& w, int16_t speed) {
  w.set(kapu::kObjVelX, speed);
  func_8002FEA4(m, w.addr, uint32_t(int32_t(speed)), 0, 0);
}

}  // namespace

// The flying machine's frame: its state, its animation, its target volume
// and its shadow.
uint32_t St06_bomber_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  stage_common::save_frame_start(m, work);
  w.set(rammer::kRandom, rand(m));
  w.set(kPlayerDistance, SquareRoot0(m, w.get(kapu::kObjDistPl0)));
  port::call_address(m, load_u32(m, kStateTable + 4 * w.get(kapu::kObjState)), work);
  const uint32_t anim = w.get(kapu::kObjAnimNumber), prev = w.get(kapu::kObjAnimPrev);
  if (anim != prev) func_800322A8(m, work, anim, 0);
  else if (has_flags(w, kFlagTicks)) func_80032488(m, work);
  else func_800322A8(m, work, prev, w.get(kapu::kObjAnimPose));
  if (has_flags(w, kFlagTarget)) St06_bomber_target(m, work);
  func_8002CA10(m, work + kapu::kObjPos, kShadowSize, kShadowScale, 0);
  return 0;
}

// State 0: binds the model, draws its route side, takes its route record
// and hit points, and starts flying (or its scripted course).
uint32_t St06_bomber_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  show(w, true);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(rammer::kSetupClearedWord, 0);
  w.set(rammer::kHitWord, 0);
  w.set(rammer::kHitSecond, 0);
  for (uint32_t i = 0; i < 8; i += 4) port::store_u32(m, work + rammer::kTimer.offset + i, 0);
  w.set(kFlags, rammer::kStartFlags);
  w.set(kapu::kObjScaleX, kScaleNormal);
  w.set(kapu::kObjScaleY, kScaleNormal);
  w.set(kapu::kObjScaleZ, kScaleNormal);
  w.set(kapu::kObjColour, 0);
  w.set(kDropPoint, 0);
  w.set(kDropPointBefore, 0);
  w.set(kRouteSide, w.get(rammer::kRandom) & 1);
  w.set(kRouteRec, kRouteRecs + kRouteRecBytes * w.get(kapu::kObjSubtype));
  w.set(kapu::kObjGroundRec, kGroundParams);
  const uint32_t record = load_u32(m, load_u32(m, kapu::kClassRecords960) +
                                          4 * w.get(kapu::kObjClass));
  const int32_t hp = int32_t(port::load_u8(m, record + 8) << 4);
  w.set(rammer::kHitPoints, hp);
  w.set(rammer::kMaxHitPoints, hp);
  w.set(rammer::kHitPointsBefore, hp);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjState, (w.get(kSignals) & kSpawnScripted) ? kScripted : kActive);
  w.set(kapu::kObjAnimNumber, kAnimStart);
  w.set(kapu::kObjColour, kColourNormal);
  return 0;
}

// State 1: takes hits, runs its behaviour, keeps its height and chooses
// when the behaviour has finished.
uint32_t St06_bomber_active(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (has_flags(w, kFlagTakesHits)) St06_bomber_damage(m, work);
  port::call_address(m, load_u32(m, kBehaviourTable + 4 * w.get(kapu::kObjBehaviour)), work);
  if (!has_flags(w, kFlagHeightOff) && w.get(kapu::kObjBehaviour) != kShotDown) {
    if (has_flags(w, kFlagAttack) && w.get(kPlayerDistance) < kNearPlayer)
      St06_bomber_follow_height(m, work);
    else
      St06_bomber_cruise_height(m, work);
  }
  if (has_flags(w, kFlagDone)) {
    St06_bomber_choose(m, work);
    w.set(kStep, 0);
    clear_flags(w, kFlagDone);
  }
  w.set(rammer::kHitWord, 0);
  return 0;
}

// The attack run when the group director asks for an attack, else the
// route flight when it asks for one; nothing once shot down.
uint32_t St06_bomber_choose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjBehaviour) > kRoute) return 0;
  uint8_t next;
  if (has_flags(w, kFlagAttack)) {
    clear_flags(w, kFlagHeightOff);
    next = kAttackRun;
  } else if (has_flags(w, kFlagRoute)) {
    next = kRoute;
  } else {
    return 0;
  }
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjBehaviour, next);
  w.set(rammer::kTimer, 0);
  return 0;
}

// Behaviour 0: asks for a choice.
uint32_t St06_bomber_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_flags(w, kFlagDone);
  return 0;
}

// Settles the machine between -1616 and -1584, 16 a frame, and lifts it
// out of the ground.
uint32_t St06_bomber_cruise_height(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t g = int32_t(func_80048E6C(m, work));
  int32_t y = w.get(kapu::kObjPosY);
  if (g < y) y = out_of_ground(m, work);
  else if (y < kCruiseLow) y += kClimb;
  else if (y >= kCruiseHigh) y -= kClimb;
  set_height(w, y);
  return 0;
}

// Near the player: sinks 16 a frame toward the ground but not below the
// player's height, and climbs out of the ground over steps.
uint32_t St06_bomber_follow_height(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t g = int32_t(func_80048E6C(m, work));
  int32_t y = w.get(kapu::kObjPosY);
  if (g - y < -kGroundMargin) y = out_of_ground(m, work);
  else if (g - y > kGroundMargin && y < port::load_s16(m, kPlayerY)) y += kClimb;
  set_height(w, y);
  return 0;
}

// Registers the body as a target; the same volume as the ramming
// machine's.
uint32_t St06_bomber_target(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return St06_rammer_target(m, work);
}

// Applies a shot's hit word; at no hit points left the machine is shot
// down (behaviour 3) and tells the group director.
uint32_t St06_bomber_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  rammer::take_hit(m, work);
  if (w.get(rammer::kHitPoints) <= 0) {
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kapu::kObjBehaviour, kShotDown);
    w.set(kSignals, w.get(kSignals) | kSignalShotDown);
    w.set(kFlags, (w.get(kFlags) & ~uint32_t(kFlagTakesHits | kFlagKeptOnWreck)) |
                      kFlagKeptOnWreck);
  }
  return 1;
}

// State 2: sparks across the body, then leaves the stage's class-0 object
// and bursts; repeated each frame until the group director ends it.
uint32_t St06_bomber_wreck(module_instance* m, uint32_t work) {
  fn_frame f(m, kPointBytes);
  guest_rec w{m, work};
  const uint32_t parts = work + kapu::kObjPartPos;
  switch (w.get(kapu::kObjBehaviour)) {
    case 0:
      w.set(rammer::kTimer, kWreckSparkRounds);
      St06_spark_spawn(m, parts);
      w.set(kapu::kObjBehaviour, 1);
      break;
    case 1: {
      const int32_t n = int16_t(w.get(rammer::kTimer) - 1);
      w.set(rammer::kTimer, n);
      St06_spark_spawn(m, parts + 24 - 8 * n);
      St06_spark_spawn(m, parts + 48 - 8 * n);
      if (n == 0) w.set(kapu::kObjBehaviour, 2);
      break;
    }
    case 2: {
      const guest_rec p{m, parts};
      const int32_t x = p.get(kapu::kSvX), y = p.get(kapu::kSvY), z = p.get(kapu::kSvZ);
      guest_rec l{m, f.local(0)};
      l.set(kapu::kSvX, x);
      l.set(kapu::kSvY, y - kBurstLift);
      l.set(kapu::kSvZ, z);
      const uint32_t left = func_80031418(m);
      if (left != 0) {
        guest_rec o{m, left};
        o.set(kapu::kObjStateWord, 0);
        o.set(kapu::kObjParam, 0);
        o.set(kapu::kObjRoutine, kLeftRoutine);
        o.set(kLeftClassSubtype, kLeftClass);
        o.set(kapu::kObjFlags, kLeftFlags);
        o.set(kapu::kObjPosX, x);
        o.set(kapu::kObjPosY, y - kLeftLift);
        o.set(kapu::kObjPosZ, z);
        o.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
        o.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
        o.set(kapu::kObjPos16Z, int32_t(uint32_t(z) << 16));
        for (uint32_t i = 0; i < 8; i += 4)
          port::store_u32(m, left + kapu::kObjAngles + i, load_u32(m, work + kapu::kObjAngles + i));
      }
      func_80047148(m, work, f.local(0));
      w.set(kSignals, w.get(kSignals) | kSignalWreckOver);
      break;
    }
    default:
      break;
  }
  return 0;
}

// State 3: the scripted flight of a scene, by mode +13: a wide circle, or
// a straight glide shown and hidden on the frame counter.
uint32_t St06_bomber_scripted(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t count = w.get(rammer::kCounter);
  switch (w.get(kCourseMode)) {
    case 0:
      if (w.get(kapu::kObjSubState) == 0) {
        w.set(kapu::kObjAnimNumber, kAnimCruise);
        w.set(kapu::kObjSubState, 1);
      } else {
        fly(m, w, kCircleSpeed);
        w.set(kapu::kObjHeading, w.get(kapu::kObjHeading) + 1);
      }
      if (count == kHideCircle) show(w, false);
      break;
    case 1:
      w.set(kapu::kObjAnimNumber, kAnimStill);
      fly(m, w, kCourseSpeed);
      if (count == 0 || count == kHideLate) show(w, false);
      if (count == kShow) show(w, true);
      break;
    case 2:
      w.set(kapu::kObjAnimNumber, kAnimCruise);
      fly(m, w, kCourseSpeed);
      if (count == kHideGlide) show(w, false);
      break;
    default:
      break;
  }
  w.set(rammer::kCounter, w.get(rammer::kCounter) + 1);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_bomber,
    PORT_FN(0x80110BA4, St06_bomber_main),
    PORT_FN(0x80110CFC, St06_bomber_init),
    PORT_FN(0x80110E20, St06_bomber_active),
    PORT_FN(0x80110F18, St06_bomber_wreck),
    PORT_FN(0x801110D8, St06_bomber_scripted),
    PORT_FN(0x80111250, St06_bomber_idle),
    PORT_FN(0x80111A30, St06_bomber_follow_height),
    PORT_FN(0x80111AFC, St06_bomber_cruise_height),
    PORT_FN(0x80111BE0, St06_spark_spawn),
    PORT_FN(0x80111CF8, St06_bomber_choose),
    PORT_FN(0x80111D54, St06_bomber_target),
    PORT_FN(0x80111DF0, St06_bomber_damage))

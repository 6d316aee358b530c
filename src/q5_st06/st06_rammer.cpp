// The ramming machine's frame, start-up and states: the active state runs
// its behaviours, the wreck breaks it up in sparks and a burst, the scripted
// course drives it through scenes, and the drop state rides under its
// carrier, lands when released or crashes when the carrier is lost.
#include "src/q5_st06/st06_rammer.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

uint32_t St06_rammer_ride(module_instance* m, uint32_t work);
uint32_t St06_rammer_damage(module_instance* m, uint32_t work);
uint32_t St06_rammer_choose(module_instance* m, uint32_t work);

namespace {

using namespace rammer;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;

constexpr field<uint8_t> kClassHitPointBase{8};
constexpr field<uint8_t> kClassTargetPower{10};

constexpr uint16_t kColourNormal = 0x4210;
constexpr uint16_t kColourHit = 0x7FFF;
constexpr uint16_t kColourStart = 0;
constexpr int16_t kScaleNormal = 512;

// Scratchpad halfwords the pose reads as the two wheel parts' angles.
constexpr uint32_t kPoseWheelLeft = 0x1F800150;
constexpr uint32_t kPoseWheelRight = 0x1F800158;
constexpr int32_t kSpinStep = 40;
constexpr uint32_t kAngleMask = 0xFFF;

constexpr uint32_t kShadowSize = 192, kShadowScale = 512;
constexpr uint32_t kDrawKind = 1, kDrawWord = 0x1000008;

// Animations.
constexpr uint8_t kAnimStill = 0, kAnimDrive = 1, kAnimFall = 2, kAnimLand = 3;
constexpr uint8_t kAnimBreak = 11, kAnimCrash = 12;
constexpr uint8_t kAnimHeld = 255;  // the control byte once the animation holds

constexpr int16_t kGravity = 48;
constexpr int16_t kFloatFrames = 5;
constexpr int16_t kWaitAfterLanding = 15;
constexpr uint32_t kShakeSize = 16, kShakeTime = 1024, kShakeRange = 8192;
constexpr uint32_t kSoundLanding = 239;
constexpr uint32_t kSoundHit = 160;

constexpr int16_t kWreckFrames = 15;
constexpr int16_t kSparkEvery = 4;

constexpr int16_t kCourseSpeed = 128;
constexpr int16_t kCourseTurnFrames = 128;
constexpr int16_t kCourseTurnStep = 16;
constexpr int16_t kCourseHide = 1000, kCourseShow = 1000, kCourseHideLate = 1400;

constexpr uint32_t kHitDamage = 0x00FFFFFF;
constexpr uint32_t kHitKinds = 0x18000000;
constexpr uint32_t kWreckedByHits = 0x00000102;  // state 2, +9 = 1, steps 0, as one word

constexpr uint32_t kTargetSize = 128, kTargetMask = 0x8000;
constexpr uint32_t kTargetKind = 0x4880000, kTargetSource = 0x800000;

// The spark: a common effect of the main executable in a 72-byte work.
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr uint16_t kSparkClass = 0x4280;
constexpr uint8_t kSparkFlags = 5;
constexpr uint32_t kSparkPos = 56;

uint32_t class_record(module_instance* m, uint32_t work) {
  return load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * guest_rec{m, work}.get(kapu::kObjClass));
}

void run_table(module_instance* m, uint32_t table, uint32_t index, uint32_t work) {
  port::call_address(m, load_u32(m, table + 4 * index), work);
}

void show(guest_rec& w, bool on) {
  const uint32_t f = w.get(kapu::kObjFlags);
  w.set(kapu::kObjFlags, on ? (f | kapu::kObjFlagDrawn) : (f & ~uint32_t(kapu::kObjFlagDrawn)));
}

void move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, w.get(kapu::kObjVelX), w.get(kapu::kObjVelY), 0);
}

void enter_state(guest_rec& w, uint8_t state) {
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjSubState, 0);
  w.set(kapu::kObjSubStep, 0);
  w.set(kapu::kObjState, state);
}

void shake(module_instance* m, uint32_t work) {
  Swing_Camera2(m, kShakeSize, kShakeTime, kShakeRange, work + kapu::kObjPos);
}

// Animation and wheels: the wheels turn with the speed, or against each
// other with the steering when the machine turns on the spot; they stand
// still while the machine is carried or dropped.
void pose(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (!has_flags(w, kFlagWheels)) {
    func_800322A8(m, work, anim, w.get(kapu::kObjAnimPose));
    return;
  }
  if (anim == w.get(kapu::kObjAnimPrev)) func_80032538(m, work);
  else func_80032304(m, work, anim, 0);
  if (w.get(kapu::kObjState) != kDrop) {
    int32_t left, right;
    if (has_flags(w, kFlagSpinOnSpot)) {
      const int32_t s = w.get(kSteer);
      left = int32_t(w.get(kWheelLeft)) + kSpinStep * s;
      right = int32_t(w.get(kWheelRight)) - kSpinStep * s;
    } else {
      const int32_t v = w.get(kapu::kObjVelX) / 2;
      left = int32_t(w.get(kWheelLeft)) + v;
      right = int32_t(w.get(kWheelRight)) + v;
    }
    w.set(kWheelLeft, uint32_t(left) & kAngleMask);
    w.set(kWheelRight, uint32_t(right) & kAngleMask);
  }
  port::store_u16(m, kPoseWheelLeft, w.get(kWheelLeft));
  port::store_u16(m, kPoseWheelRight, w.get(kWheelRight));
  func_8003346C(m, work);
}

}  // namespace

void rammer::take_hit(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kHitPointsBefore, w.get(kHitPoints));
  const uint32_t h = w.get(kHitWord);
  if ((h & kHitDamage) != 0 && (h & kHitKinds) != 0) {
    w.set(kapu::kObjColour, kColourHit);
    w.set(kHitPoints, int32_t(w.get(kHitPoints) - h));
    Sound_call2(m, kSoundHit, work + kapu::kObjPos);
  }
}

// The ramming machine's frame: its state, then animation and wheels, its
// target volume and its shadow.
uint32_t St06_rammer_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  stage_common::save_frame_start(m, work);
  w.set(kRandom, rand(m));
  run_table(m, kStateTable, w.get(kapu::kObjState), work);
  pose(m, work);
  if (has_flags(w, kFlagTarget)) St06_rammer_target(m, work);
  func_8002CA10(m, work + kapu::kObjPartPos, kShadowSize, kShadowScale, 0);
  return 0;
}

// State 0: binds the model, sets hit points from the class and picks the
// first state from the spawn flags (carried, scripted course or active).
uint32_t St06_rammer_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  show(w, true);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kSetupClearedWord, 0);
  w.set(kHitWord, 0);
  w.set(kHitSecond, 0);
  for (uint32_t i = 0; i < 8; i += 4) port::store_u32(m, work + kTimer.offset + i, 0);
  w.set(kFlags, kStartFlags);
  w.set(kapu::kObjScaleX, kScaleNormal);
  w.set(kapu::kObjScaleY, kScaleNormal);
  w.set(kapu::kObjScaleZ, kScaleNormal);
  w.set(kapu::kObjColour, kColourStart);
  w.set(kWheelLeft, 0);
  w.set(kWheelRight, 0);
  w.set(kapu::kObjGroundRec, kGroundParams);
  const uint32_t base = guest_rec{m, class_record(m, work)}.get(kClassHitPointBase);
  const int32_t hp = int32_t(base << (w.get(kapu::kObjSubtype) == 0 ? 4 : 3));
  w.set(kHitPointsBefore, hp);
  w.set(kMaxHitPoints, hp);
  w.set(kHitPoints, hp);
  const uint32_t spawn = w.get(kSpawnFlags);
  enter_state(w, (spawn & kSpawnCarried) ? kDrop : (spawn & kSpawnScripted) ? kScripted : kActive);
  func_800322A8(m, work, kAnimStill, 0);
  w.set(kapu::kObjColour, kColourNormal);
  return 0;
}

// State 1: takes hits, runs the current behaviour, chooses the next one
// when it has finished, and enters the draw list.
uint32_t St06_rammer_active(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (has_flags(w, kFlagTakesHits)) St06_rammer_damage(m, work);
  run_table(m, kBehaviourTable, w.get(kapu::kObjBehaviour), work);
  if (has_flags(w, kFlagDone)) {
    St06_rammer_choose(m, work);
    w.set(kapu::kObjSubState, 0);
    w.set(kapu::kObjSubStep, 0);
    clear_flags(w, kFlagDone);
  }
  func_80051B68(m, work, kDrawKind, 0, kDrawWord);
  w.set(kHitWord, 0);
  return 0;
}

// State 2: four sparks across the body over 15 frames, then the class's
// burst; marks the wreck over for the group director.
uint32_t St06_rammer_wreck(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kTimer, kWreckFrames);
      if (w.get(kapu::kObjBehaviour) != 0) w.set(kapu::kObjAnimNumber, kAnimBreak);
      w.set(kapu::kObjSubState, 1);
      break;
    case 1: {
      const int32_t n = int16_t(w.get(kTimer) - 1);
      w.set(kTimer, n);
      if (n % kSparkEvery == 0) St06_spark_spawn(m, work + kapu::kObjPartPos + 2 * n);
      if (n == 0) {
        func_80052528(m, work);
        func_80047148(m, work, work + kapu::kObjPartPos);
        w.set(kSpawnFlags, w.get(kSpawnFlags) | kSpawnWreckOver);
        w.set(kapu::kObjSubState, 2);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// State 3: the scripted course of a scene, by mode +13: standing, driving
// out and back in a half turn, riding with its carrier, or hidden.
uint32_t St06_rammer_scripted(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t count = w.get(kCounter);
  switch (w.get(kCourseMode)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimDrive);
      break;
    case 1:
      w.set(kapu::kObjAnimNumber, kAnimDrive);
      switch (w.get(kapu::kObjSubState)) {
        case 0:
          w.set(kapu::kObjVelX, kCourseSpeed);
          func_8002FEA4(m, work, kCourseSpeed, 0, 0);
          if (w.get(kapu::kObjPosX) < 0) {
            w.set(kTimer, kCourseTurnFrames);
            w.set(kapu::kObjSubState, 1);
          }
          break;
        case 1:
          w.set(kapu::kObjHeading, (w.get(kapu::kObjHeading) + kCourseTurnStep) & kAngleMask);
          w.set(kTimer, w.get(kTimer) - 1);
          if (w.get(kTimer) == 0) w.set(kapu::kObjSubState, 2);
          break;
        case 2:
          w.set(kapu::kObjVelX, kCourseSpeed);
          func_8002FEA4(m, work, kCourseSpeed, 0, 0);
          break;
        default:
          break;
      }
      if (count == kCourseHide) show(w, false);
      break;
    case 2:
      St06_rammer_ride(m, work);
      if (count == 0 || count == kCourseHideLate) show(w, false);
      if (count == kCourseShow) show(w, true);
      break;
    case 3:
      show(w, false);
      break;
    default:
      break;
  }
  w.set(kCounter, w.get(kCounter) + 1);
  return 0;
}

// State 4: carried, released or falling (behaviour +9, written by the
// group director); hits count here too.
uint32_t St06_rammer_drop_state(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (has_flags(w, kFlagTakesHits)) St06_rammer_damage(m, work);
  run_table(m, kDropTable, w.get(kapu::kObjBehaviour), work);
  w.set(kHitWord, 0);
  return 0;
}

// Carried: keeps to the carrier's place, heading and speed and offers no
// target.
uint32_t St06_rammer_ride(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const guest_rec c{m, w.get(kLink)};
  w.set(kapu::kObjPosX, c.get(kapu::kObjPosX));
  w.set(kapu::kObjPosY, c.get(kapu::kObjPosY));
  w.set(kapu::kObjPosZ, c.get(kapu::kObjPosZ));
  w.set(kapu::kObjPos16X, c.get(kapu::kObjPos16X));
  w.set(kapu::kObjPos16Y, c.get(kapu::kObjPos16Y));
  w.set(kapu::kObjPos16Z, c.get(kapu::kObjPos16Z));
  w.set(kapu::kObjHeading, c.get(kapu::kObjHeading));
  w.set(kapu::kObjVelX, c.get(kapu::kObjVelX));
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjAnimNumber, kAnimStill);
  clear_flags(w, kFlagTarget);
  return 0;
}

// Released: floats five frames, falls to the ground, lands with a shake
// and a thud, and sets off (or takes up its scripted course) once the
// landing has played.
uint32_t St06_rammer_drop_land(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubStep)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimFall);
      w.set(kapu::kObjSubStep, 1);
      w.set(kTimer, kFloatFrames);
      w.set(kapu::kObjVelY, 0);
      set_flags(w, kFlagTarget);
      break;
    case 1: {
      w.set(kapu::kObjAnimNumber, kAnimFall);
      if (w.get(kTimer) > 0) w.set(kTimer, w.get(kTimer) - 1);
      else w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) + kGravity);
      move(m, work);
      const int32_t g = int32_t(func_80048E6C(m, work));
      if (g < w.get(kapu::kObjPosY)) {
        w.set(kapu::kObjAnimNumber, kAnimLand);
        w.set(kapu::kObjPosY, g);
        w.set(kapu::kObjVelX, 0);
        w.set(kapu::kObjVelY, 0);
        w.set(kapu::kObjPos16Y, int32_t(uint32_t(g) << 16));
        w.set(kapu::kObjSubStep, 2);
        shake(m, work);
        Sound_call2(m, kSoundLanding, work + kapu::kObjPos);
      }
      break;
    }
    case 2:
      w.set(kapu::kObjAnimNumber, kAnimLand);
      if (w.get(kapu::kObjAnimControl) == kAnimHeld) {
        uint8_t next = kScripted;
        if ((w.get(kSpawnFlags) & kSpawnScripted) == 0) {
          w.set(kTimer, kWaitAfterLanding);
          next = kActive;
        }
        enter_state(w, next);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The carrier is lost: falls and is wrecked where it hits the ground.
uint32_t St06_rammer_crash_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimCrash);
  w.set(kapu::kObjVelY, w.get(kapu::kObjVelY) + kGravity);
  move(m, work);
  if (int32_t(func_80048E6C(m, work)) < w.get(kapu::kObjPosY)) {
    w.set(kapu::kObjVelX, 0);
    w.set(kapu::kObjVelY, 0);
    enter_state(w, kWreck);
    shake(m, work);
  }
  return 0;
}

// One spark effect at `point`; none when no effect work is free.
uint32_t St06_spark_spawn(module_instance* m, uint32_t point) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  const guest_rec p{m, point};
  e.set(kFxClassSubtype, kSparkClass);
  e.set(kapu::kObjFlags, kSparkFlags);
  e.set(kapu::kSvX.within(kSparkPos), p.get(kapu::kSvX));
  e.set(kapu::kSvY.within(kSparkPos), p.get(kapu::kSvY));
  e.set(kapu::kSvZ.within(kSparkPos), p.get(kapu::kSvZ));
  return 0;
}

// Offers the body at the first part point as a target of the class's
// power; a hit lands in the hit word +832.
uint32_t St06_rammer_target(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t power = guest_rec{m, class_record(m, work)}.get(kClassTargetPower);
  w.set(kTargetPower, power);
  for (uint32_t i = 0; i < 8; i += 4)
    port::store_u32(m, work + kTargetPoint + i, load_u32(m, work + kapu::kObjPartPos + i));
  func_800341BC(m, work + kTargetPoint, kTargetSize, 0, kTargetMask, w.get(kapu::kObjSlotId),
                work + kHitWord.offset, power + kTargetKind, kTargetSource, 0);
  return 1;
}

// Applies a shot's hit word: a flash, the loss and a sound; at no hit
// points left the machine goes to pieces and takes no more hits.
uint32_t St06_rammer_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  rammer::take_hit(m, work);
  if (w.get(kHitPoints) <= 0) {
    w.set(kapu::kObjStateWord, kWreckedByHits);
    w.set(kFlags, (w.get(kFlags) & ~uint32_t(kFlagTakesHits | kFlagKeptOnWreck)) | kFlagKeptOnWreck);
  }
  return 1;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_rammer,
    PORT_FN(0x8010F154, St06_rammer_main),
    PORT_FN(0x8010F35C, St06_rammer_init),
    PORT_FN(0x8010F490, St06_rammer_active),
    PORT_FN(0x8010F53C, St06_rammer_wreck),
    PORT_FN(0x8010F618, St06_rammer_scripted),
    PORT_FN(0x8010F7E8, St06_rammer_drop_state),
    PORT_FN(0x80110498, St06_rammer_ride),
    PORT_FN(0x80110514, St06_rammer_drop_land),
    PORT_FN(0x801106A4, St06_rammer_crash_fall),
    PORT_FN(0x80110734, St06_spark_spawn),
    PORT_FN(0x80110A54, St06_rammer_target),
    PORT_FN(0x80110AF0, St06_rammer_damage))

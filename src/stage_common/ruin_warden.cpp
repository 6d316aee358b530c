#include "src/stage_common/ruin_warden.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjAirborne;
using kapu::kObjAnimPrev;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjVelY;

// The current animation frame: its number and its control byte (non-zero
// on the animation's last frame).
constexpr field<uint8_t> kAnimFrame = kapu::kObjAnimPose;
constexpr field<uint8_t> kAnimControl = kapu::kObjAnimControl;
constexpr uint32_t kOnScreenLastFrame = 0x80;  // of the run flags +6

constexpr field<int16_t> kSideSpeed{72}, kAccelZ{80};
constexpr field<uint32_t> kSpeedWord{68};  // forward speed; the vertical one cleared with it
constexpr field<int16_t> kForward = kapu::kObjVelX;
constexpr field<int16_t> kPrevFacing = kapu::kObjPrevHeading;
constexpr field<uint32_t> kReceiverSource{1288};  // source x, y as one word
constexpr field<uint32_t> kReceiverMask{kWardenReceiver + 4};  // written by the hit volume registration

// Class record bytes: hit points and knock-down threshold in units of 16,
// lunge power.
constexpr field<uint8_t> kClassHitPoints{8};
constexpr field<uint8_t> kClassThreshold{9};
constexpr field<uint8_t> kClassPower{10};
constexpr int32_t kClassUnit = 16;

constexpr uint32_t kScale = 512;
constexpr uint32_t kSightKindWarden = 7;
constexpr int32_t kSightHeightWarden = -96;
constexpr uint32_t kShadowSize = 280, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kDecayFrames = 3;  // low bits of the frame counter

// The body volume.
constexpr int16_t kBodyLift = 128;
constexpr uint32_t kBodyRadius = 128, kBodySide = 0x8000;
constexpr uint32_t kBodyKind = 0x4080000;
constexpr uint32_t kLungeKind = 0x1000000;

// The knock-back.
constexpr int32_t kKnockForward = -1024, kKnockRise = -256;
constexpr int16_t kKnockFall = 64;
constexpr uint32_t kQuarterTurn = 1024;

// The burst effect left at death: a 72-byte work of class 128, subtype 0.
constexpr field<uint16_t> kFxClassSub{2};
constexpr uint32_t kFxDeath = 128;
constexpr uint32_t kFxFlags = 5;
constexpr uint32_t kFxPos = 56;
constexpr uint32_t kModeRelease = 2;  // the halfword +8: mode 2, behaviour 0

// The stream: a 268-byte work of class 5, from model part 1.
constexpr uint32_t kStreamClass = 5;
constexpr uint32_t kStreamFlags = 1;
constexpr field<uint8_t> kStreamOwnerByte{15};
constexpr uint32_t kPart1 = 392;

// Animations.
constexpr uint32_t kAnimWalk = 15, kAnimStraight = 2, kAnimTurnLeft = 7, kAnimTurnRight = 8,
                   kAnimSlow = 1, kAnimHop = 6, kAnimShoot = 5, kAnimLunge = 9,
                   kAnimLungeEnd = 10, kAnimThrown = 11, kAnimDown = 12, kAnimGetUp = 13,
                   kAnimAsleep = 3, kAnimWake = 4;

// Speeds and timers.
constexpr int32_t kWalkSpeed = 512, kSlowSpeed = 256, kLungeSpeed = 1024;
constexpr int16_t kWalkPeriod = 60;
constexpr int16_t kLungeCooldown = 60;
constexpr uint16_t kOnScreenFull = 30, kOnScreenReady = 29;
constexpr uint32_t kChaseTurn = 32, kSlowTurn = 64, kAimTurn = 128;
constexpr uint32_t kCone = 1024, kPlayerCone = 2048;
constexpr uint32_t kAttackReach = 640000;  // squared: 800 units
constexpr uint32_t kChoiceBits = 15, kShootBelow = 7;
constexpr int32_t kStraightLimit = 16;
constexpr int16_t kSpin = 32;
constexpr int16_t kHopFast = -1536, kHopSlow = -1024;
constexpr uint32_t kHopFastFrame = 3, kHopSlowFrame = 9, kHopStopFrame = 11;

// Sounds at the warden's position.
constexpr uint32_t kSoundSlowStep = 439, kSoundStep = 440, kSoundLunge = 441, kSoundShot = 442,
                   kSoundLanding = 444;
constexpr uint32_t kSlowStepFrame1 = 5, kSlowStepFrame2 = 19, kStepFrame = 2;

guest_rec class_record(module_instance* m, guest_rec w) {
  const uint32_t records = port::load_u32(m, kapu::kClassRecords1444);
  return guest_rec{m, port::load_u32(m, records + 4 * w.get(kapu::kObjClass))};
}

void sound(module_instance* m, uint32_t id, uint32_t work) {
  Sound_call2(m, id, work + kObjPos);
}

void advance(module_instance* m, uint32_t work) { func_80032488(m, work); }
void start_anim(module_instance* m, uint32_t work, uint32_t n) { func_800322A8(m, work, n, 0); }
bool last_frame(guest_rec w) { return w.get(kAnimControl) != 0; }

void move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(int32_t(w.get(kForward))), uint32_t(int32_t(w.get(kObjVelY))),
                uint32_t(int32_t(w.get(kSideSpeed))));
}

void turn_to_player(module_instance* m, uint32_t work, uint32_t limit) {
  guest_rec w{m, work};
  const uint32_t facing = uint32_t(w.get(kObjHeading));
  const uint32_t d = func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, facing, limit);
  w.set(kObjHeading, int16_t((facing + d) & port::kAngleMask));
}

// The setters' common part: the animation, no fall, the forward speed (the
// vertical one cleared with it) and the behaviour at sub-state 0.
void enter(module_instance* m, uint32_t work, uint32_t behaviour, uint32_t anim, int32_t speed) {
  guest_rec w{m, work};
  start_anim(m, work, anim);
  w.set(kWorkGravity, 0);
  w.set(kSpeedWord, uint32_t(speed));
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubState, 0);
}

void count_down(guest_rec w, field<int16_t> f) {
  if (w.get(f) != 0) w.set(f, int16_t(w.get(f) - 1));
}

void knock_back(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  start_anim(m, work, kAnimThrown);
  w.set(kWardenAttackWord, 0);
  w.set(kWardenAccumulator, 0);
  const uint32_t facing = uint32_t(w.get(kObjHeading));
  const uint32_t heading =
      func_80031F84(m, work + kObjPos, work + kWardenReceiver + kRecvSource, facing, 0);
  w.set(kObjHeading, int16_t(heading & port::kAngleMask));
  w.set(kObjAirborne, 1);
  w.set(kWorkGravity, kKnockFall);
  w.set(kForward, int16_t(kKnockForward));
  w.set(kObjVelY, int16_t(kKnockRise));
  func_8002FEA4(m, work, uint32_t(kKnockForward), uint32_t(kKnockRise),
                uint32_t(int32_t(w.get(kSideSpeed))));
  w.set(kObjBehaviour, kWardenDown);
  w.set(kObjSubState, 0);
  w.set(kObjVelY, int16_t(w.get(kObjVelY) + w.get(kWorkGravity)));
}

}  // namespace

// The warden's set-up: model, hit receiver, collision record, hit points, asleep.
uint32_t Ruin_warden_init(module_instance* m, const ruin_warden_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kSideSpeed, 0);
  w.set(kAccelZ, 0);
  w.set(kSpeedWord, 0);
  w.set(kWorkAccelXY, 0);
  for (uint32_t k = 0; k < 3; ++k) port::store_u16(m, work + kapu::kObjScale + 2 * k, kScale);
  w.set(kWorkColour, kColourNormal);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  func_80036478(m, work + kWardenSight, kSightKindWarden, uint32_t(kSightHeightWarden));
  w.set(kWorkCollRecord, c.collision);
  const int16_t hp = int16_t(kClassUnit * class_record(m, w).get(kClassHitPoints));
  w.set(kWorkStartHitPoints, hp);
  w.set(kWorkHitPoints, hp);
  w.set(kWardenAccumulator, 0);
  w.set(kWardenAttackWord, 0);
  w.set(kWardenHitWord, 0);
  w.set(kReceiverMask, 0);
  w.set(kWardenInArea, 0);
  w.set(kWardenGround, 0);
  w.set(kObjAirborne, 0);
  start_anim(m, work, kAnimAsleep);
  w.set(kapu::kObjStateWord, 1);
  return 0;
}

// The warden's frame: damage, sight, its behaviour, ground and body volume.
uint32_t Ruin_warden_main(module_instance* m, const ruin_warden_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_frame_start(m, work, {.anim = true, .airborne = true});
  Ruin_warden_damage(m, work);
  w.set(kWardenInArea,
        w.get(kWardenSighted) != 0 ? int32_t(func_8003648C(m, work + kWardenSight, work)) : 1);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  if (w.get(kObjState) == kModeRelease) return 0;
  Ruin_warden_ground(m, work);
  Ruin_warden_body_register(m, work);
  if (w.get(kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  return 0;
}

// The warden takes a blow: hit points and sound, knocked down when enough has built up.
uint32_t Ruin_warden_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWardenVulnerable) == 0) return 0;
  if ((port::load_u16(m, kapu::kFrameCounter) & kDecayFrames) == 0)
    count_down(w, kWardenAccumulator);
  const uint32_t d = w.get(kWardenHitWord);
  if ((d & kHitDamageBits) == 0) return 0;
  if (w.get(kObjBehaviour) == kWardenDown) {
    sound(m, kSoundBlowIgnored, work);
    return 0;
  }
  const int32_t damage = int32_t(d & kAttackDamageBits);
  w.set(kWorkHitPoints, int16_t(w.get(kWorkHitPoints) - damage));
  w.set(kWardenAccumulator, int16_t(w.get(kWardenAccumulator) + damage));
  sound(m, kSoundBlowCounts, work);
  w.set(kWorkColour, kColourHitFlash);
  if (w.get(kWorkHitPoints) < 1) {
    w.set(kWorkHitPoints, 0);
  } else if (w.get(kWardenAccumulator) <
             kClassUnit * int32_t(class_record(m, w).get(kClassThreshold))) {
    return 0;
  }
  knock_back(m, work);
  return 0;
}

// The warden moves with the map and stands on the ground.
uint32_t Ruin_warden_ground(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWardenGround, 0);
  if (func_8004B414(m, work) & 0xF00) w.set(kWardenGround, kWardenWall);
  if (w.get(kObjAirborne) != 0) return 0;
  const int32_t g = int32_t(func_80048E6C(m, work));
  if (g == w.get(kapu::kObjPrevPosY)) {
    w.set(kapu::kObjPosY, int16_t(g));
  } else if (w.get(kWorkPrevAirborne) == 0) {
    restore_frame_start(m, work);
    w.set(kWardenGround, w.get(kWardenGround) | kWardenStepRefused);
  }
  w.set(kWardenGround, w.get(kWardenGround) | kWardenStepMade);
  return 0;
}

// Registers the warden's body volume.
uint32_t Ruin_warden_body_register(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWardenVulnerable) == 0) return 0;
  copy8(m, work + kObjPos, work + kWardenBodyPoint);
  port::store_u16(m, work + kWardenBodyPoint + 2, uint16_t(w.get(kapu::kObjPosY) - kBodyLift));
  w.set(kWardenHitWord, 0);
  func_800341BC(m, work + kWardenBodyPoint, kBodyRadius, 0, kBodySide, w.get(kapu::kObjSlotId),
                work + kWardenReceiver, w.get(kWardenAttackWord) | kBodyKind, kVolumeSource, 0);
  return 0;
}

// The sleeping warden wakes when hurt, or when open to blows with the player in its area.
uint32_t Ruin_warden_wake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWorkHitPoints) != w.get(kWorkStartHitPoints) ||
      (w.get(kWardenVulnerable) != 0 && w.get(kWardenInArea) != 0)) {
    start_anim(m, work, kAnimWake);
    w.set(kObjSubState, 1);
  } else {
    advance(m, work);
  }
  return 0;
}

// The warden's animation runs to its end, then it walks.
uint32_t Ruin_warden_anim_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (last_frame(w)) {
    w.set(kWardenCooldown, 0);
    Ruin_warden_walk_set(m, work);
  } else {
    advance(m, work);
  }
  return 0;
}

// The warden falls to the ground, then gets up or dies.
uint32_t Ruin_warden_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjAirborne) != 0) {
    w.set(kObjAirborne, 1);
    move(m, work);
    w.set(kObjVelY, int16_t(w.get(kObjVelY) + w.get(kWorkGravity)));
    advance(m, work);
    return 0;
  }
  sound(m, kSoundLanding, work);
  if (w.get(kWorkHitPoints) > 0) {
    start_anim(m, work, kAnimDown);
    w.set(kObjSubState, 1);
    return 0;
  }
  const uint32_t e = func_80031618(m);
  if (e != 0) {
    guest_rec fx{m, e};
    fx.set(kFxClassSub, kFxDeath);
    fx.set(kObjFlags, kFxFlags);
    copy8(m, work + kObjPos, e + kFxPos);
  }
  func_80047148(m, work, work + kObjPos);
  w.set(kObjSubState, 0);
  w.set(kObjStateBehaviour, kModeRelease);
  return 0;
}

// The warden gets up.
uint32_t Ruin_warden_getup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (last_frame(w)) {
    start_anim(m, work, kAnimGetUp);
    w.set(kObjSubState, 2);
  } else {
    advance(m, work);
  }
  return 0;
}

// The warden turns a quarter at the end of getting up, then walks.
uint32_t Ruin_warden_getup_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (last_frame(w)) {
    w.set(kObjHeading,
          int16_t((uint32_t(w.get(kObjHeading)) - kQuarterTurn) & port::kAngleMask));
    w.set(kWardenCooldown, 0);
    Ruin_warden_walk_set(m, work);
  } else {
    advance(m, work);
  }
  return 0;
}

// The warden starts walking.
uint32_t Ruin_warden_walk_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  enter(m, work, kWardenWalking, kAnimWalk, kWalkSpeed);
  guest_rec{m, work}.set(kWardenWalkTimer, kWalkPeriod);
  return 0;
}

// The warden walks anew.
uint32_t Ruin_warden_walk_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kWardenCooldown, 0);
  Ruin_warden_walk_set(m, work);
  return 0;
}

// The warden slows down for 120 frames.
uint32_t Ruin_warden_slow_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  enter(m, work, kWardenSlowing, kAnimSlow, kSlowSpeed);
  return 0;
}

// The warden hops to shoot.
uint32_t Ruin_warden_shoot_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  enter(m, work, kWardenShooting, kAnimHop, 0);
  return 0;
}

// The warden lunges at the player, with its sound.
uint32_t Ruin_warden_attack_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  start_anim(m, work, kAnimLunge);
  w.set(kWardenCooldown, kLungeCooldown);
  w.set(kWorkGravity, 0);
  w.set(kSpeedWord, uint32_t(kLungeSpeed));
  w.set(kWardenAttackWord, kLungeKind + class_record(m, w).get(kClassPower));
  sound(m, kSoundLunge, work);
  w.set(kObjBehaviour, kWardenLunging);
  w.set(kObjSubState, 0);
  return 0;
}

// The warden starts its walk.
uint32_t Ruin_warden_walk_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (last_frame(w)) {
    start_anim(m, work, kAnimStraight);
    w.set(kObjSubState, 1);
  } else {
    advance(m, work);
    move(m, work);
  }
  return 0;
}

// The warden chases the player, choosing to attack, stop or slow.
uint32_t Ruin_warden_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_to_player(m, work, kChaseTurn);
  const bool cone =
      func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kObjHeading)), kCone,
                    kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing), kPlayerCone) != 0;
  if (w.get(kapu::kObjRunFlags) & kOnScreenLastFrame) {
    const bool ready = w.get(kWardenOnScreen) >= kOnScreenReady;
    if (w.get(kWardenOnScreen) != kOnScreenFull)
      w.set(kWardenOnScreen, uint16_t(w.get(kWardenOnScreen) + 1));
    if (w.get(kWardenCooldown) != 0) {
      w.set(kWardenCooldown, int16_t(w.get(kWardenCooldown) - 1));
    } else if (ready && w.get(kWorkPlayerDist) <= kAttackReach && cone) {
      if ((rand(m) & kChoiceBits) < kShootBelow) {
        Ruin_warden_shoot_set(m, work);
      } else {
        Ruin_warden_attack_set(m, work);
      }
      return 0;
    }
  } else {
    w.set(kWardenOnScreen, 0);
    count_down(w, kWardenCooldown);
  }
  w.set(kWardenWalkTimer, int16_t(w.get(kWardenWalkTimer) - 1));
  if (w.get(kWardenWalkTimer) == 0) {
    if (w.get(kWardenInArea) == 0) {
      Ruin_warden_slow_set(m, work);
      move(m, work);
      return 0;
    }
    w.set(kWardenWalkTimer, kWalkPeriod);
  }
  // QUIRK: the 12-bit facings are subtracted without wrapping, so a turn
  // across 0 shows the other turning animation for that frame.
  const int32_t d = int16_t(w.get(kObjHeading) - w.get(kPrevFacing));
  const uint32_t anim = (d <= kStraightLimit && d >= -kStraightLimit) ? kAnimStraight
                        : d > 0                                       ? kAnimTurnLeft
                                                                      : kAnimTurnRight;
  Ruin_warden_anim_switch(m, work, anim);
  move(m, work);
  if (w.get(kAnimFrame) == kStepFrame) sound(m, kSoundStep, work);
  return 0;
}

// Starts animation n unless it is already running, then ticks it.
uint32_t Ruin_warden_anim_switch(module_instance* m, uint32_t work, uint32_t n) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (n == w.get(kObjAnimPrev)) {
    advance(m, work);
  } else {
    func_800322A8(m, work, n, w.get(kAnimFrame));
    // QUIRK: the step counts the animation changes in a byte and wraps
    // after 255 of them, sending the walk back to its start.
    w.set(kObjSubState, uint8_t(w.get(kObjSubState) + 1));
  }
  return 0;
}

// The warden walks slowly toward the player, then shoots or walks once it is in sight.
uint32_t Ruin_warden_slow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_to_player(m, work, kSlowTurn);
  if (w.get(kWardenInArea) != 0 && (w.get(kapu::kObjRunFlags) & kOnScreenLastFrame)) {
    if (rand(m) & 1) {
      Ruin_warden_shoot_set(m, work);
    } else {
      w.set(kWardenCooldown, 0);
      Ruin_warden_walk_set(m, work);
      move(m, work);
    }
    return 0;
  }
  advance(m, work);
  move(m, work);
  const uint32_t frame = w.get(kAnimFrame);
  if (frame == kSlowStepFrame1 || frame == kSlowStepFrame2) sound(m, kSoundSlowStep, work);
  return 0;
}

// The warden aims and fires a shot.
uint32_t Ruin_warden_shoot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) return Ruin_warden_aim(m, work);
  if (sub_state != 1) return Ruin_warden_anim_wait(m, work);
  const uint32_t e = func_80031518(m);
  if (e != 0) {
    guest_rec s{m, e};
    s.set(kapu::kObjClassSubtype, kStreamClass);
    s.set(kObjFlags, kStreamFlags);
    s.set(kStreamOwnerByte, w.get(kapu::kObjSlotId));
    copy8(m, work + kPart1, e + kObjPos);
    s.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosX))) << 16));
    s.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosY))) << 16));
    s.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosZ))) << 16));
  }
  sound(m, kSoundShot, work);
  w.set(kObjSubState, 2);
  return 0;
}

// The warden turns to aim at the player.
uint32_t Ruin_warden_aim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  turn_to_player(m, work, kAimTurn);
  if (last_frame(w)) {
    start_anim(m, work, kAnimShoot);
    w.set(kObjSubState, 1);
    return 0;
  }
  switch (w.get(kAnimFrame)) {
    case kHopFastFrame: w.set(kForward, kHopFast); break;
    case kHopSlowFrame: w.set(kForward, kHopSlow); break;
    case kHopStopFrame: w.set(kForward, 0); break;
    default: break;
  }
  advance(m, work);
  move(m, work);
  return 0;
}

// The warden lunges with its body volume armed.
uint32_t Ruin_warden_lunge(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!last_frame(w)) {
    advance(m, work);
    move(m, work);
    return 0;
  }
  start_anim(m, work, kAnimLungeEnd);
  w.set(kWardenAttackWord, 0);
  w.set(kWardenSpin, (rand(m) & 1) ? kSpin : int16_t(-kSpin));
  w.set(kObjSubState, 1);
  return 0;
}

// The warden spins after its lunge, then walks.
uint32_t Ruin_warden_lunge_spin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (last_frame(w)) {
    Ruin_warden_walk_set(m, work);
    return 0;
  }
  w.set(kObjHeading,
        int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(int32_t(w.get(kWardenSpin)))) &
                port::kAngleMask));
  advance(m, work);
  return 0;
}

}  // namespace stage_common

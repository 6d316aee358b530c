// Stage 14's boss: its walk with a lunge every 114 frames, its spin when
// the player is near, its return home and the keys of each move.
#include "src/q5_st14/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st14/st14_boss.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_blast.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st14 {
namespace {

using kapu::kObjPos;
using port::load_s16;

// Behaviours by +9, and their animations.
enum : uint8_t { kWalk = 1, kLunge = 2, kSpin = 3, kStagger = 4, kDie = 5, kLeap = 6 };
enum : uint8_t {
  kAnimWalk = 1, kAnimLunge = 2, kAnimSpin = 3, kAnimDie = 4, kAnimStagger = 5,
  kAnimCrouch = 6, kAnimRise = 7, kAnimFall = 8, kAnimLand = 9,
};

// The walk: forward 104, a lunge every 114 frames, a spin 57 frames after
// the last when the player is within 300, home 1536 away at most.
constexpr uint32_t kWalkSpeedWord = 104;  // forward 104, vertical 0
constexpr int32_t kLungeWait = 114;
constexpr int32_t kSpinWait = 57;
constexpr uint32_t kSpinReach = 90000;  // squared
constexpr uint32_t kHomeReach = 1536;
constexpr uint32_t kTurnWalk = 16, kTurnLunge = 48, kTurnHome = 128;
constexpr uint32_t kStepKeyA = 42, kStepKeyB = 12;
constexpr int32_t kShakeA = 30, kShakeB = 100, kStepReach = 4000, kLungeReach = 5000;
constexpr uint32_t kSoundStep = 408;

// The lunge's keys.
constexpr uint32_t kKeyLungeOut = 21, kKeyLungeFast = 18, kKeyLungeLand = 32, kKeyLungeStop = 40;
constexpr int32_t kLungeSpeedStep = 320;
constexpr int32_t kLungeFastSpeed = 1024;
constexpr uint32_t kSoundLunge = 412, kSoundLungeLand = 413;
constexpr uint32_t kArmed = 0x01000000;
constexpr uint32_t kStoppingHit = 0x02000000;

// The spin: heading +8 a frame, volume 5 armed at key 13.
constexpr uint32_t kSpinTurn = 8;
constexpr uint32_t kKeySpinArm = 13;
constexpr uint32_t kSoundSpin = 409;
constexpr uint32_t kSpinVolume = 5;

// The death's effect work: class 128, subtype 0, flags 5, byte +13 = 2.
constexpr uint32_t kFxClassDeath = 128;
constexpr uint32_t kFxFlags = 5;
constexpr uint32_t kFxDeathColumn = 2;  // the blast's size column
constexpr uint32_t kFxPos = kapu::kSmallPos2;  // +56
constexpr uint32_t kStateEnd = 2;

// The leap: speed 768 forward, 1152 up, 72 down a frame; the landing's
// effect (class 128, subtype 6) and three shakes.
constexpr uint32_t kLeapSpeedWord = 0xFB800300;
constexpr int32_t kLeapGravity = 72;
constexpr uint32_t kSoundLeap = 410, kSoundLand = 411;
constexpr uint32_t kFxClassLanding = 0x0680;  // class 128, subtype 6
constexpr uint32_t kFxLandingWord = 0x01000000;
constexpr uint32_t kLandShakesWord = 0x00030000;  // timer 0, three shakes

bool anim_ended(guest_rec& w) { return w.get(kapu::kObjAnimControl) != 0; }

void set_behaviour(guest_rec& w, uint32_t behaviour) {
  w.set(kapu::kObjBehaviour, behaviour);
  w.set(kapu::kObjSubState, 0);
}

// Turns the heading toward `target` by at most `step`.
void turn_to(module_instance* m, uint32_t work, uint32_t target, uint32_t step) {
  guest_rec w{m, work};
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t t = func_80031BEC(m, work + kObjPos, target, heading, step);
  w.set(kapu::kObjHeading, (heading + t) & port::kAngleMask);
}

void move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(int32_t(w.get(kapu::kObjVelX))), uint32_t(int32_t(w.get(kapu::kObjVelY))),
                uint32_t(int32_t(w.get(kapu::kObjVelZ))));
}

// QUIRK: Swing_Camera2 divides by (reach - 100); a landing reach of 100
// from the stage's table keeps that division's trap.
void shake(module_instance* m, uint32_t work, int32_t reach) {
  Swing_Camera2(m, uint32_t(kShakeA), uint32_t(kShakeB), uint32_t(reach), work + kObjPos);
}

void disarm_lunge(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kapu::kObjVelX, 0);
  store_u32(m, work + kSbAttacks, 0);
  store_u32(m, work + kSbAttacks + 4, 0);
}

// An effect work of class 128 at the boss's position, or 0.
uint32_t spawn_fx(module_instance* m, uint32_t work, uint32_t class_subtype) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kObjClassSubtype, class_subtype);
  e.set(kapu::kObjFlags, kFxFlags);
  store_u32(m, fx + kFxPos, load_u32(m, work + kObjPos));
  store_u32(m, fx + kFxPos + 4, load_u32(m, work + kObjPos + 4));
  return fx;
}

// Speeds and accelerations cleared (+68 to +80).
void stop_motion(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  store_u32(m, work + kapu::kObjVel, 0);
  store_u32(m, work + kapu::kObjAccelX.offset, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjAccelZ, 0);
}

// Moves along the leap and lets it fall.
void leap_move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  move(m, work);
  w.set(kapu::kObjVelY, int16_t(w.get(kapu::kObjVelY) + w.get(kapu::kObjAccelY)));
}

}  // namespace

// The boss starts walking.
uint32_t St14_boss_walk_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, work + kapu::kObjVel, kWalkSpeedWord);
  w.set(kapu::kObjAnimNumber, kAnimWalk);
  set_behaviour(w, kWalk);
  w.set(kSbGuard, 0);
  w.set(kSbTimer, kLungeWait);
  w.set(kapu::kObjAccelY, 0);
  return 0;
}

// The boss starts its lunge (animation 2).
uint32_t St14_boss_lunge_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimLunge);
  stop_motion(m, work);
  set_behaviour(w, kLunge);
  return 0;
}

// The boss starts its spin (animation 3) for 57 frames.
uint32_t St14_boss_spin_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimSpin);
  set_behaviour(w, kSpin);
  w.set(kSbCounter, kSpinWait);
  return 0;
}

// The boss starts its leap home (animation 6), guarded.
uint32_t St14_boss_leap_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimCrouch);
  stop_motion(m, work);
  set_behaviour(w, kLeap);
  w.set(kSbGuard, 1);
  return 0;
}

// A stagger or death found by the damage step: everything disarmed, the
// guard on, the matching animation and behaviour; 1 then, else 0.
uint32_t St14_boss_hurt_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t hurt = w.get(kSbHurt);
  if (hurt == 0) return 0;
  w.set(kSbMeter, 0);
  w.set(kapu::kObjSubState, 0);
  w.set(kSbGuard, 1);
  for (uint32_t i = 0; i < kSbVolumes; ++i) store_u32(m, work + kSbAttacks + 4 * i, 0);
  const bool stagger = hurt > 0;
  w.set(kapu::kObjAnimNumber, stagger ? kAnimStagger : kAnimDie);
  w.set(kapu::kObjBehaviour, stagger ? kStagger : kDie);
  return 1;
}

// The boss turns toward its home point, at most 128 a frame.
uint32_t St14_boss_face_home(module_instance* m, uint32_t work) {
  fn_frame f(m);
  turn_to(m, work, work + kSbHome, kTurnHome);
  return 0;
}

// Behaviour 0, the first frame: the walk starts.
uint32_t St14_boss_walk_first(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St14_boss_walk_start(m, work);
  return 0;
}

// Behaviour 1: hurt, then home too far (leap), then the player close
// (spin), then the lunge's time, tested in this order; footsteps shake the
// camera.
uint32_t St14_boss_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (St14_boss_hurt_check(m, work)) return 0;
  guest_rec w{m, work};
  turn_to(m, work, kapu::kPl0Pos, kTurnWalk);
  if (w.get(kSbHomeDistance) >= kHomeReach) {
    St14_boss_leap_start(m, work);
    return 0;
  }
  if (w.get(kSbCounter) != 0) {
    w.set(kSbCounter, int16_t(w.get(kSbCounter) - 1));
  } else if (w.get(kWorkPlayerDist) <= kSpinReach) {
    St14_boss_spin_start(m, work);
    return 0;
  }
  if (w.get(kSbTimer) != 0) {
    w.set(kSbTimer, int16_t(w.get(kSbTimer) - 1));
  } else if (w.get(kSbHp) != 0) {
    St14_boss_lunge_start(m, work);
    return 0;
  } else {
    w.set(kSbTimer, kLungeWait);
  }
  const uint32_t key = w.get(kapu::kObjAnimPose);
  if (key == kStepKeyA || key == kStepKeyB) {
    shake(m, work, kStepReach);
    Sound_call2(m, kSoundStep, work + kObjPos);
  }
  move(m, work);
  return 0;
}

// Behaviour 2: out at key 21 (faster the farther the player), faster at
// 18, landing at 32, stopped at 40 or by a stopping hit; the end of the
// animation walks again.
uint32_t St14_boss_lunge(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (anim_ended(w)) {
    St14_boss_walk_start(m, work);
    return 0;
  }
  const uint32_t key = w.get(kapu::kObjAnimPose);
  if (key == kKeyLungeOut) {
    Sound_call2(m, kSoundLunge, work + kObjPos);
    w.set(kapu::kObjVelX, int16_t(kLungeSpeedStep * w.get(kSbLevel) + kLungeSpeedStep));
    const uint32_t armed = kArmed + guest_rec{m, st14_boss_record(m, work)}.get(kSbRecLungeDamage);
    store_u32(m, work + kSbAttacks, armed);
    store_u32(m, work + kSbAttacks + 4, armed);
  } else if (key == kKeyLungeFast) {
    w.set(kapu::kObjVelX, kLungeFastSpeed);
  } else if (key == kKeyLungeLand) {
    Sound_call2(m, kSoundLungeLand, work + kObjPos);
    shake(m, work, kLungeReach);
  } else if (key == kKeyLungeStop) {
    disarm_lunge(m, work);
    return 0;
  }
  for (uint32_t i = 0; i < kSbVolumes; ++i) {
    if (load_u32(m, work + kSbVolumeHits + 8 * i) & kStoppingHit) {
      disarm_lunge(m, work);
      return 0;
    }
  }
  if (w.get(kapu::kObjVelX) == 0) return 0;
  turn_to(m, work, kapu::kPl0Pos, kTurnLunge);
  move(m, work);
  return 0;
}

// Behaviour 3: turns on the spot, volume 5 armed from key 13 to the end.
uint32_t St14_boss_spin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (St14_boss_hurt_check(m, work)) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjHeading, (uint32_t(w.get(kapu::kObjHeading)) + kSpinTurn) & port::kAngleMask);
  const uint32_t spin = work + kSbAttacks + 4 * kSpinVolume;
  if (w.get(kapu::kObjAnimPose) == kKeySpinArm) {
    Sound_call2(m, kSoundSpin, work + kObjPos);
    store_u32(m, spin, kArmed + guest_rec{m, st14_boss_record(m, work)}.get(kSbRecSpinDamage));
  }
  if (anim_ended(w)) {
    store_u32(m, spin, 0);
    St14_boss_walk_start(m, work);
  }
  return 0;
}

// Behaviour 4: walks again once the stagger's animation has ended.
uint32_t St14_boss_stagger(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (anim_ended(w)) St14_boss_walk_start(m, work);
  return 0;
}

// Behaviour 5: once the death's animation has ended, an effect work and the
// class's burst at its position, the HUD popup removed, state 2 undrawn.
uint32_t St14_boss_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  const uint32_t fx = spawn_fx(m, work, kFxClassDeath);
  if (fx != 0) guest_rec{m, fx}.set(kapu::kBlastColumn, kFxDeathColumn);
  func_80047148(m, work, work + kObjPos);
  func_8005D4E8(m);
  func_8005D6E8(m, work);
  w.set(kapu::kObjSubState, 0);
  w.set(kapu::kObjState, kStateEnd);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn);
  return 0;
}

// Leap step 0: takes off once the crouch has ended.
uint32_t St14_boss_leap_crouch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St14_boss_face_home(m, work);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  w.set(kWorkAirborne, 1);
  store_u32(m, work + kapu::kObjVel, kLeapSpeedWord);
  w.set(kapu::kObjAnimNumber, kAnimRise);
  w.set(kapu::kObjAccelY, kLeapGravity);
  Sound_call2(m, kSoundLeap, work + kObjPos);
  w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  return 0;
}

// Leap step 1: rises until the rising animation has ended.
uint32_t St14_boss_leap_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St14_boss_face_home(m, work);
  leap_move(m, work);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  w.set(kapu::kObjAnimNumber, kAnimFall);
  w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  return 0;
}

// Leap step 2: falls while airborne; on the ground the landing animation,
// three shakes to come and the landing's effect work.
uint32_t St14_boss_leap_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St14_boss_face_home(m, work);
  guest_rec w{m, work};
  if (w.get(kWorkAirborne) != 0) {
    leap_move(m, work);
    return 0;
  }
  w.set(kapu::kObjAnimNumber, kAnimLand);
  w.set(kSbLandingFx, 0);
  w.set(kSbTimerCounter, kLandShakesWord);
  Sound_call2(m, kSoundLand, work + kObjPos);
  const uint32_t fx = spawn_fx(m, work, kFxClassLanding);
  if (fx != 0) {
    guest_rec{m, fx}.set(kapu::kObjParam, int32_t(kFxLandingWord));
    w.set(kSbLandingFx, fx);
  }
  w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  return 0;
}

// Leap step 3: the landing's shakes from the last table entry down, spaced
// by their intervals; walks again once the effect and the animation have
// ended.
uint32_t St14_boss_leap_land(module_instance* m, const st14_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSbTimer) != 0) {
    w.set(kSbTimer, int16_t(w.get(kSbTimer) - 1));
  } else if (w.get(kSbCounter) != 0) {
    const int16_t h = int16_t(w.get(kSbCounter) - 1);
    w.set(kSbCounter, h);
    shake(m, work, load_s16(m, c.shake_reaches + 2 * uint32_t(h)));
    w.set(kSbTimer, load_s16(m, c.shake_intervals + 2 * uint32_t(h)));
  } else {
    w.set(kSbTimer, load_s16(m, c.shake_intervals));
  }
  // MENDED: with no effect work (+1396 = 0) the console read the flags byte
  // at guest address 0; a missing effect counts as ended here
  // (St14BossTest.LandingWithoutAnEffectWorkEndsOnTheAnimation).
  const uint32_t fx = w.get(kSbLandingFx);
  const bool fx_over = fx == 0 || guest_rec{m, fx}.get(kapu::kObjFlags) == 0;
  if (fx_over && anim_ended(w)) St14_boss_walk_start(m, work);
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_boss_moves,
    PORT_FN(0x8010F0F0, St14_boss_walk_first),
    PORT_FN(0x8010F110, St14_boss_walk),
    PORT_FN(0x8010F268, St14_boss_lunge),
    PORT_FN(0x8010F424, St14_boss_spin),
    PORT_FN(0x8010F4C4, St14_boss_stagger),
    PORT_FN(0x8010F4F4, St14_boss_die),
    PORT_FN(0x8010F5E8, St14_boss_leap_crouch),
    PORT_FN(0x8010F660, St14_boss_leap_rise),
    PORT_FN(0x8010F6C8, St14_boss_leap_fall),
    PORT_LIB_FN(0x8010F7BC, St14_boss_leap_land, kBoss),
    PORT_FN(0x8010F888, St14_boss_walk_start),
    PORT_FN(0x8010F8B8, St14_boss_lunge_start),
    PORT_FN(0x8010F8E4, St14_boss_spin_start),
    PORT_FN(0x8010F900, St14_boss_leap_start),
    PORT_FN(0x8010F934, St14_boss_hurt_check),
    PORT_FN(0x8010F9AC, St14_boss_face_home))

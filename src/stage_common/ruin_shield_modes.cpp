// The shield bearer's modes: its walk, its shot (a 268-byte work ahead of
// the muzzle), the knock-back flight when hit and the animations of each.
#include <algorithm>
#include <cstdlib>

#include "src/stage_common/ruin_enemy.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/ruin_shield.h"
#include "src/stage_common/ruin_shield_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;


constexpr uint32_t kWatchTurn = 52;
constexpr int32_t kHomeNear = 10;
constexpr uint32_t kCheckLimit = 1024;
constexpr int32_t kCheckWide = 104;
constexpr int32_t kFacing = 52;
constexpr uint32_t kStepPoseA = 20, kStepPoseB = 5;
constexpr uint32_t kSoundStep = 438;
constexpr int32_t kShotCooldown = 15;
constexpr uint32_t kHomeTurn = 256;

// Animations.
constexpr uint32_t kAnimStand = 0, kAnimAim = 1, kAnimAfter = 2, kAnimFire = 3, kAnimFired = 4,
                   kAnimGuard = 5, kAnimWalkStart = 6, kAnimWalkEnd = 7, kAnimWalk = 8,
                   kAnimKnockBack = 10, kAnimLandBack = 11, kAnimRecoverBack = 12,
                   kAnimKnockFront = 13, kAnimLandFront = 14, kAnimRecoverFront = 15,
                   kAnimWideTurn = 16;

// The shot: a 268-byte work of class 9, subtype 3, 128 ahead along the
// heading and 20 down from the muzzle.
constexpr uint32_t kShotClass = 0x0309;
constexpr field<uint16_t> kShotClassWord{2};
constexpr field<uint16_t> kShotHeading{100};
constexpr uint32_t kShotAhead = 2048;
constexpr uint32_t kShotDown = 320;

// The knock-back flight: 56 a frame for 5 frames, 24 for 4, and 21 up,
// then 21 down.
constexpr int32_t kFlyFast = 56, kFlySlow = 24, kFlyRise = 21;
constexpr int32_t kLandSlide = 5;

// The walk: 6 a frame along the heading.
constexpr int32_t kWalkStep = 3;
constexpr int32_t kWalkShift = 11;

void break_guard(guest_rec w) {
  w.set(kapu::kObjAnimNumber, kShieldAnimBroken);
  shield_mode(w, kShieldBrokenMode);
  w.set(kShieldTimer, 0);
  shield_flag(w, kShieldGuardOn, false);
}

// At the animation's end: the mode, with the guard volume off.
void lower_guard_into(guest_rec w, uint32_t mode) {
  if (!anim_ended(w)) return;
  shield_mode(w, mode);
  shield_flag(w, kShieldGuardOn, false);
}

// The footstep sound on the poses that set a foot down.
void step_sound(module_instance* m, uint32_t work) {
  const uint32_t pose = guest_rec{m, work}.get(kapu::kObjAnimPose);
  if (pose == kStepPoseA || pose == kStepPoseB) Sound_call2(m, kSoundStep, work + kObjPos);
}

// The guard takes a blow first (a break staggers the shield); only without
// one does the body (a knock-back). False when either ended the mode.
bool guard_then_body(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t r = Ruin_shield_guard_hit(m, work);
  if (r == kShieldKnocked) {
    break_guard(w);
    return false;
  }
  if (r == kShieldNoBlow && Ruin_shield_damage(m, work) == kShieldKnocked) {
    shield_mode(w, kShieldKnockMode);
    return false;
  }
  return true;
}

// Back to work after a stagger: walk (a home guard) or attack.
void resume(guest_rec w) {
  w.set(kObjBehaviour, 0);
  w.set(kObjState, shield_home(w) ? kShieldWalkMode : kShieldAttackMode);
}

// The slide speed of the n-th frame after a guard break.
int32_t broken_slide(int32_t n) {
  if (n <= 3) return 0;
  if (n <= 8) return 7;
  if (n <= 14) return 9;
  if (n <= 20) return 6;
  if (n <= 26) return 3;
  return 0;
}

// The frames a home guard walks to reach home at 6 a frame along its
// heading (the larger of the two axes' counts).
int32_t walk_length(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t back = uint32_t(w.get(kapu::kObjHeading)) + kShieldReverse;
  int32_t sx = (int32_t(rsin(m, back)) * kWalkStep) >> kWalkShift;
  int32_t sz = (int32_t(rcos(m, back)) * kWalkStep) >> kWalkShift;
  if (sx < 0) sx = -sx;
  if (sz < 0) sz = -sz;
  const int32_t dx = std::abs(w.get(kShieldHomeX) - w.get(kapu::kObjPosX));
  const int32_t dz = std::abs(w.get(kShieldHomeZ) - w.get(kapu::kObjPosZ));
  const int16_t nx = int16_t(sx != 0 ? dx / sx : 0);
  const int16_t nz = int16_t(sz != 0 ? dz / sz : 0);
  return std::max(nx, nz);
}

}  // namespace

// Mode 1: a displaced home guard walks home; a body blow answers with the
// attack or the knock-back; the player in sight is turned to, and the
// attack follows when the animation ends.
uint32_t Ruin_shield_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (shield_home(w) && int32_t(func_800302E4(m, work + kObjPos, work + kShieldHome)) > kHomeNear) {
    shield_mode(w, kShieldWalkMode);
    return 0;
  }
  const uint32_t r = Ruin_shield_damage(m, work);
  if (r == kShieldKnocked) {
    shield_mode(w, kShieldKnockMode);
    return 0;
  }
  if (r == kShieldAbsorbed) {
    w.set(kapu::kObjAnimNumber, kAnimStand);
    shield_mode(w, kShieldAttackMode);
    return 0;
  }
  if (w.get(kShieldFlags) & kShieldSeesPlayer) {
    shield_turn_to(m, work, kapu::kPl0Pos, kWatchTurn);
    if (anim_ended(w)) {
      w.set(kapu::kObjAnimNumber, kAnimStand);
      w.set(kObjState, w.get(kObjState) + 1);
    }
  }
  return 0;
}

// Mode 2: the attack cycle; only a knock-back interrupts it; its time and
// the shot cooldown count down here.
uint32_t Ruin_shield_attack(module_instance* m, const ruin_shield_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Ruin_shield_damage(m, work) == kShieldKnocked) {
    shield_mode(w, kShieldKnockMode);
    return 0;
  }
  run_state(m, c.attack, work, kObjBehaviour.offset);
  if (w.get(kShieldTimer) != 0) w.set(kShieldTimer, uint32_t(w.get(kShieldTimer) - 1));
  if (w.get(kShieldCooldown) != 0) w.set(kShieldCooldown, uint32_t(w.get(kShieldCooldown) - 1));
  return 0;
}

// The shield bearer readies its attack and sets how long it lasts.
uint32_t Ruin_shield_attack_ready(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  w.set(kapu::kObjAnimNumber, kAnimAim);
  w.set(kShieldCooldown, 0);
  shield_next(w);
  w.set(kShieldTimer, shield_random_time(w));
  return 0;
}

// At its animation's end the shield bearer checks how far it must turn to face the player.
uint32_t Ruin_shield_attack_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  const int32_t d = int32_t(func_80031BEC(m, work + kObjPos, kapu::kPl0Pos,
                                          uint32_t(w.get(kapu::kObjHeading)), kCheckLimit));
  if (d > kCheckWide || d < -kCheckWide) w.set(kapu::kObjAnimNumber, kAnimWideTurn);
  shield_next(w);
  return 0;
}

// The shield bearer turns toward the player while it attacks, with its swing sound.
uint32_t Ruin_shield_attack_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = shield_turn_to(m, work, kapu::kPl0Pos, kWatchTurn);
  step_sound(m, work);
  if (d < kFacing && d > -kFacing) {
    w.set(kapu::kObjAnimNumber, kAnimFire);
    shield_next(w);
  }
  return 0;
}

// The shot, at the end of the fire animation with the cooldown over; a
// full pool skips it and the cycle goes on.
uint32_t Ruin_shield_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w) || w.get(kShieldCooldown) != 0) return 0;
  const uint32_t s = func_80031518(m);
  if (s != 0) {
    guest_rec shot{m, s};
    shot.set(kShotClassWord, kShotClass);
    shot.set(kapu::kObjFlags, 1);
    copy8(m, work + kShieldMuzzlePoint, s + kObjPos);
    shot.set(kapu::kObjPos16X, uint32_t(shot.get(kapu::kObjPosX)) << 16);
    shot.set(kapu::kObjPos16Y, uint32_t(shot.get(kapu::kObjPosY)) << 16);
    shot.set(kapu::kObjPos16Z, uint32_t(shot.get(kapu::kObjPosZ)) << 16);
    func_8002FFC4(m, s + kObjPos, s + kapu::kObjPos16,
                  uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask, kShotAhead, kShotDown, 0);
    shot.set(kShotHeading, uint32_t(w.get(kapu::kObjHeading)));
  }
  w.set(kapu::kObjAnimNumber, kAnimFired);
  w.set(kShieldCooldown, uint32_t(kShotCooldown));
  shield_next(w);
  return 0;
}

// The shield bearer's follow-through after the attack.
uint32_t Ruin_shield_attack_after(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  w.set(kapu::kObjAnimNumber, kAnimAfter);
  shield_next(w);
  return 0;
}

// The cycle again from its check, until the attack time is used up: then
// the guard (a home guard) or the walk.
uint32_t Ruin_shield_attack_next(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  w.set(kObjBehaviour, 1);
  w.set(kapu::kObjAnimNumber, kAnimAim);
  if (w.get(kShieldTimer) == 0) {
    w.set(kObjBehaviour, 0);
    w.set(kObjState, shield_home(w) ? kShieldGuardMode : kShieldWalkMode);
  }
  return 0;
}

// Mode 3: the guard takes a blow first; only without one does the body.
uint32_t Ruin_shield_guard(module_instance* m, const ruin_shield_tables& c, uint32_t work) {
  fn_frame f(m);
  if (guard_then_body(m, work)) run_state(m, c.guard, work, kObjBehaviour.offset);
  return 0;
}

// The shield bearer raises its guard.
uint32_t Ruin_shield_guard_raise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimGuard);
  shield_flag(w, kShieldGuardOn, true);
  shield_next(w);
  w.set(kShieldTimer, shield_random_time(w));
  return 0;
}

// The shield bearer holds its guard for its count, then lowers it.
uint32_t Ruin_shield_guard_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!anim_ended(w)) return 0;
  const int32_t t = w.get(kShieldTimer);
  w.set(kShieldTimer, uint32_t(t - 1));
  if (t == 1) {
    w.set(kapu::kObjAnimNumber, kAnimStand);
    shield_next(w);
  }
  return 0;
}

// The shield bearer lowers its guard and goes back to mode 1.
uint32_t Ruin_shield_guard_lower(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  lower_guard_into(w, kShieldWatchMode);
  return 0;
}

// Mode 4: staggers back from the blow that broke the guard.
uint32_t Ruin_shield_guard_broken(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Ruin_shield_damage(m, work) == kShieldKnocked) {
    w.set(kObjBehaviour, 0);
    w.set(kObjState, kShieldKnockMode);
    return 0;
  }
  const int32_t n = w.get(kShieldTimer) + 1;
  w.set(kShieldTimer, uint32_t(n));
  shield_slide(m, work, w.get(kShieldBlowDir) + kShieldReverse, broken_slide(int16_t(n)));
  if (anim_ended(w)) resume(w);
  return 0;
}

// Mode 5: the knock-back, from the front or from behind.
uint32_t Ruin_shield_knock_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkAirborne, 1);
  w.set(kShieldTimerWord, 0);
  shield_next(w);
  const bool front = (w.get(kShieldFlags) & kShieldBlowFront) != 0;
  w.set(kapu::kObjAnimNumber, front ? kAnimKnockFront : kAnimKnockBack);
  return 0;
}

// The shield bearer is knocked flying, slowing as it goes.
uint32_t Ruin_shield_knock_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t k = w.get(kShieldTimer);
  w.set(kShieldFlight, uint32_t(w.get(kShieldFlight) + 1));
  w.set(kShieldTimer, uint32_t(k + 1));
  const int32_t speed = k <= 4 ? kFlyFast : k <= 8 ? kFlySlow : 0;
  shield_slide(m, work, w.get(kShieldBlowDir) + kShieldReverse, speed);
  const int32_t rise = k <= 4 ? -kFlyRise : k <= 8 ? kFlyRise : 0;
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + rise));
  if (anim_ended(w)) {
    w.set(kWorkAirborne, 0);
    shield_next(w);
    const bool front = (w.get(kShieldFlags) & kShieldBlowFront) != 0;
    w.set(kapu::kObjAnimNumber, front ? kAnimLandFront : kAnimLandBack);
  }
  return 0;
}

// The landing: up again, or at no hit points left the death (an effect
// when the 72-byte pool has room, then mode 7).
uint32_t Ruin_shield_knock_land(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  shield_slide(m, work, w.get(kShieldBlowDir) + kShieldReverse, kLandSlide);
  if (!anim_ended(w)) return 0;
  if (w.get(kWorkHitPoints) != 0) {
    w.set(kShieldTimer, 0);
    shield_next(w);
    const bool front = (w.get(kShieldFlags) & kShieldBlowFront) != 0;
    w.set(kapu::kObjAnimNumber, front ? kAnimRecoverFront : kAnimRecoverBack);
    return 0;
  }
  ruin_death_blast(m, work);
  shield_mode(w, kShieldDieMode);
  return 0;
}

// The shield bearer recovers from the knock, sliding to a stop.
uint32_t Ruin_shield_knock_recover(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t k = w.get(kShieldTimer);
  w.set(kShieldTimer, uint32_t(k + 1));
  const int32_t step = (k >= 5 && k <= 10) ? 21 : (k >= 11 && k <= 13) ? 10 : 0;
  shield_slide(m, work, w.get(kShieldBlowDir), step);
  if (anim_ended(w)) resume(w);
  return 0;
}

// Mode 6: a home guard walking home takes no blows (each sounds 163);
// otherwise the guard, then the body, take them as in the guard mode.
uint32_t Ruin_shield_walk(module_instance* m, const ruin_shield_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (shield_home(w)) {
    if (w.get(kShieldBodyHit) & kAttackWeaponKinds)
      Sound_call2(m, kShieldSoundBlocked, work + kObjPos);
    if (w.get(kShieldGuardHit) & kAttackWeaponKinds)
      Sound_call2(m, kShieldSoundBlocked, work + kObjPos);
  } else if (!guard_then_body(m, work)) {
    return 0;
  }
  run_state(m, c.walk, work, kObjBehaviour.offset);
  return 0;
}

// The shield bearer starts walking, turned toward its home point.
uint32_t Ruin_shield_walk_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (shield_home(w)) shield_turn_to(m, work, work + kShieldHome, kHomeTurn);
  w.set(kapu::kObjAnimNumber, kAnimWalkStart);
  shield_flag(w, kShieldGuardOn, true);
  shield_next(w);
  return 0;
}

// The shield bearer plans its walk home.
uint32_t Ruin_shield_walk_plan(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (shield_home(w)) shield_turn_to(m, work, work + kShieldHome, kHomeTurn);
  if (!anim_ended(w)) return 0;
  w.set(kShieldTimer, shield_home(w) ? uint32_t(walk_length(m, work)) : shield_random_time(w));
  w.set(kapu::kObjAnimNumber, kAnimWalk);
  shield_next(w);
  return 0;
}

// The shield bearer walks a step.
uint32_t Ruin_shield_walk_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!(shield_home(w) && w.get(kShieldTimer) == 0))
    shield_slide(m, work, uint32_t(w.get(kapu::kObjHeading)) + kShieldReverse, kWalkStep,
                 kWalkShift);
  if (w.get(kShieldTimer) != 0) w.set(kShieldTimer, uint32_t(w.get(kShieldTimer) - 1));
  step_sound(m, work);
  if (anim_ended(w) && w.get(kShieldTimer) == 0) {
    w.set(kapu::kObjAnimNumber, kAnimWalkEnd);
    shield_next(w);
  }
  return 0;
}

// The shield bearer's walk ends; back to mode 2.
uint32_t Ruin_shield_walk_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  lower_guard_into(w, kShieldAttackMode);
  return 0;
}

}  // namespace stage_common

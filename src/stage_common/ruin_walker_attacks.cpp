// The ruin walker's attacks: the charge (turning to the player, then
// running) and the strike, step by step, and the fading kind's fade-in.
#include "src/stage_common/ruin_walker_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr uint32_t kChargeFrames = 90;
constexpr uint32_t kAimFrames = 10;
constexpr uint32_t kAimRate = 128;
constexpr uint32_t kBlackFrames = 7;
constexpr int32_t kChaseRate = 16;
constexpr int32_t kLungeRate = 32;
constexpr uint32_t kRunOutFrames = 20;
constexpr uint32_t kCooldown = 60;
constexpr uint32_t kEventMoment = 1;
constexpr uint32_t kEventStretch = 2;
constexpr uint32_t kStretchStep = 8;
constexpr uint32_t kStretchRest = 32;
constexpr uint32_t kLungeKeep = 0x7D;

constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimRun = 2;
constexpr uint32_t kAnimStrike = 3;
constexpr uint32_t kAnimLunge = 4;
constexpr uint32_t kAnimAppear = 5;

constexpr uint32_t kClassStrike = 11;
constexpr uint32_t kClassLunge = 12;

// Charge steps 0 to 4.
constexpr uint32_t kAimStep = 1, kRunStep = 2, kRunOutStep = 3;
// Strike steps.
constexpr uint32_t kWindStep = 1, kExtendStep = 2, kRetractStep = 3, kEndStep = 4,
                   kFaceStep = 6;

void keep_black(guest_rec w) {
  w.set(kWorkColour, kWalkerColourHidden);
  w.set(kWalkerRed, 0);
  w.set(kWalkerGreen, 0);
  w.set(kWalkerBlue, 0);
}

}  // namespace

// Behaviour 1: its sub-state routine; the fading kind stays black while its
// colour delay runs, then fades in.
uint32_t Ruin_walker_charge(module_instance* m, const ruin_walker_family& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.charge, work, kObjSubState.offset);
  guest_rec w{m, work};
  if (!walker_fading(w)) return 0;
  if (w.get(kWalkerHold) != 0) {
    keep_black(w);
    w.set(kWalkerHold, w.get(kWalkerHold) - 1);
  } else {
    walker_fade_in(m, work);
  }
  return 0;
}

// The walker's charge starts: 90 frames to charge.
uint32_t Ruin_walker_charge_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  walker_anim(m, work, kAnimStand);
  w.set(kWalkerChargeTimer, kChargeFrames);
  w.set(kWalkerTimer, kAimFrames);
  w.set(kWalkerHold, 1);
  walker_step_to(w, kAimStep);
  return 0;
}

// Turns to the player for 10 frames, then runs (480 in the family).
uint32_t Ruin_walker_charge_aim_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWalkerHold, 1);
  if (w.get(kWalkerTimer) != 0) {
    w.set(kWalkerTimer, w.get(kWalkerTimer) - 1);
    walker_turn_to_player(m, work, kAimRate);
    return 0;
  }
  walker_anim(m, work, kAnimRun);
  if (walker_fading(w)) {
    w.set(kWalkerRed, 0);
    w.set(kWalkerGreen, 0);
    w.set(kWalkerHold, kBlackFrames);
    w.set(kWalkerBlue, 0);
  }
  walker_step_to(w, kRunStep);
  w.set(kWalkerSpeed, uint32_t(v.run_speed));
  w.set(kWalkerTurnRate, uint32_t(kChaseRate));
  return 0;
}

// The walker aims its charge, turning toward the player.
uint32_t Ruin_walker_charge_aim(module_instance* m, uint32_t work) {
  return Ruin_walker_charge_aim_v(m, kRuinWalkerValues, work);
}

// The run: while both face each other and the timer lasts it chases, and
// lunges once within reach; else the run-out (the fading kind with its
// timer spent hops away).
uint32_t Ruin_walker_charge_run_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (walker_facing(m, work) != 0 && w.get(kWalkerChargeTimer) != 0) {
    w.set(kWalkerChargeTimer, w.get(kWalkerChargeTimer) - 1);
    if (w.get(kWorkPlayerDist) > v.strike_reach) {
      Ruin_walker_chase(m, work);
      return 0;
    }
    w.set(kObjBehaviour, kWalkerLunge);
    w.set(kapu::kObjAnimNumber, kAnimLunge);
    walker_flags(w, 0, kWalkerAttacking);
    func_800322A8(m, work, kAnimLunge, 0);
    if (v.strike_sound != 0) Sound_call2(m, v.strike_sound, work + kObjPos);
    w.set(kWalkerPower, walker_class_byte(m, work, kClassLunge));
    Ruin_walker_lunge_v(m, v, work);
    return 0;
  }
  if (walker_fading(w) && w.get(kWalkerChargeTimer) == 0) {
    w.set(kapu::kObjAnimNumber, kWalkerAnimHop);
    walker_half9(w, kWalkerJump);
    func_800322A8(m, work, kWalkerAnimHop, 0);
    walker_flags(w, 0, kWalkerRising);
    return 0;
  }
  walker_step_to(w, kRunOutStep);
  w.set(kWalkerTimer, kRunOutFrames);
  w.set(kWalkerChaseCount, 0);
  walker_flags(w, 0, kWalkerChasing);
  Ruin_walker_turn_back_v(m, v, work);
  return 0;
}

// The walker's charge run.
uint32_t Ruin_walker_charge_run(module_instance* m, uint32_t work) {
  return Ruin_walker_charge_run_v(m, kRuinWalkerValues, work);
}

// The run-out: runs on; a wall starts the patrol's half-turn; at its end,
// on the animation's moment, the patrol's look-around.
uint32_t Ruin_walker_turn_back_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (walker_blocked(w)) {
    w.set(kWalkerSpeed, uint32_t(v.walk_speed));
    w.set(kObjBehaviour, kWalkerPatrol);
    w.set(kObjSubState, kWalkerHalfTurnStep);
    walker_aim_about(m, work);
    Ruin_walker_turn_to_v(m, v, work);
    return 0;
  }
  if (w.get(kWalkerTimer) != 0) {
    walker_move(m, work);
    w.set(kWalkerTimer, w.get(kWalkerTimer) - 1);
    return 0;
  }
  if (w.get(kWalkerEvent) == kEventMoment) {
    w.set(kWalkerSpeed, uint32_t(v.walk_speed));
    w.set(kObjBehaviour, kWalkerPatrol);
    return 0;
  }
  walker_move(m, work);
  return 0;
}

// At a wall the walker turns about, else it walks on.
uint32_t Ruin_walker_turn_back(module_instance* m, uint32_t work) {
  return Ruin_walker_turn_back_v(m, kRuinWalkerValues, work);
}

// Step 4: waits out its timer, then the patrol (no routine of the family
// selects this step).
uint32_t Ruin_walker_charge_wait_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWalkerTimer) != 0) {
    w.set(kWalkerTimer, w.get(kWalkerTimer) - 1);
    return 0;
  }
  w.set(kWalkerSpeed, uint32_t(v.walk_speed));
  w.set(kObjBehaviour, kWalkerPatrol);
  return 0;
}

// The walker waits out its count, then walks; no routine of the family selects it.
uint32_t Ruin_walker_charge_wait(module_instance* m, uint32_t work) {
  return Ruin_walker_charge_wait_v(m, kRuinWalkerValues, work);
}

// Behaviour 2: rushes at the player until the animation's moment, then
// holds until it ends: the fading kind withdraws, the others stand in the
// patrol's pause with the strike cooling down.
uint32_t Ruin_walker_lunge_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWalkerEvent) == 0) {
    w.set(kWalkerTurnRate, uint32_t(kLungeRate));
    Ruin_walker_chase(m, work);
  }
  if (walker_fading(w)) {
    walker_fade_in(m, work);
    if (walker_anim_ended(w)) walker_half9(w, kWalkerWithdraw);
    return 0;
  }
  if (walker_anim_ended(w)) {
    w.set(kWalkerSpeed, uint32_t(v.walk_speed));
    w.set(kObjBehaviour, kWalkerPatrol);
    w.set(kWalkerCooldown, kCooldown);
    w.set(kWalkerTurnRate, uint32_t(kChaseRate));
    w.set(kWalkerChaseCount, 0);
    w.set(kWalkerFlags, (w.get(kWalkerFlags) & kLungeKeep) | kWalkerChasing);
  }
  return 0;
}

// The walker lunges at the player.
uint32_t Ruin_walker_lunge(module_instance* m, uint32_t work) {
  return Ruin_walker_lunge_v(m, kRuinWalkerValues, work);
}

// Behaviour 4: turns to the player until the animation ends, then charges.
uint32_t Ruin_walker_windup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  walker_turn_to_player(m, work, uint32_t(w.get(kWalkerTurnRate)));
  if (walker_anim_ended(w)) walker_half9(w, kWalkerCharge);
  return 0;
}

// Strike step 0: aligned with the player, the strike starts.
uint32_t Ruin_walker_strike_aim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (walker_turn_to_player(m, work, uint32_t(w.get(kWalkerTurnRate))) != 0) return 0;
  w.set(kapu::kObjAnimNumber, kAnimStrike);
  walker_flags(w, 0, kWalkerAttacking);
  func_800322A8(m, work, kAnimStrike, 0);
  w.set(kWalkerPower, walker_class_byte(m, work, kClassStrike));
  walker_step_to(w, kWindStep);
  return 0;
}

// The walker winds up its strike.
uint32_t Ruin_walker_strike_wind(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWalkerEvent) == kEventStretch) walker_step_to(w, kExtendStep);
  return 0;
}

// The part stretches by 8 a frame until the animation's moment.
uint32_t Ruin_walker_strike_extend(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: the scale byte wraps past 255 on a long stretch.
  w.set(kWalkerStretch, (w.get(kWalkerStretch) + kStretchStep) & 0xFF);
  if (w.get(kWalkerEvent) == kEventMoment) walker_step_to(w, kRetractStep);
  return 0;
}

// ... and shrinks back by 8 to its rest size.
uint32_t Ruin_walker_strike_retract(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = (w.get(kWalkerStretch) - kStretchStep) & 0xFF;
  w.set(kWalkerStretch, s);
  if (s <= kStretchRest) {
    walker_step_to(w, kEndStep);
    walker_flags(w, kWalkerAttacking, 0);
  }
  return 0;
}

// The animation's end: a cooldown, then the chase (the fading kind
// withdraws).
uint32_t Ruin_walker_strike_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!walker_anim_ended(w)) return 0;
  w.set(kWalkerCooldown, kCooldown);
  if (walker_fading(w)) walker_enter(w, kWalkerWithdraw, 0);
  else walker_enter(w, kWalkerPatrol, kWalkerChaseStep);
  if (w.get(kWalkerFlags) & kWalkerChasing) w.set(kWalkerChaseCount, 0);
  w.set(kWalkerTurnRate, uint32_t(kChaseRate));
  walker_anim(m, work, kWalkerAnimWalk);
  return 0;
}

// The fading kind's way into the strike: it appears, then faces the player.
uint32_t Ruin_walker_strike_appear(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  walker_anim(m, work, kAnimAppear);
  walker_step_to(w, kFaceStep);
  walker_fade_in(m, work);
  return 0;
}

// The walker faces the player after its strike.
uint32_t Ruin_walker_strike_face(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  walker_turn_to_player(m, work, uint32_t(w.get(kWalkerTurnRate)));
  if (walker_anim_ended(w)) walker_step_to(w, 0);
  walker_fade_in(m, work);
  return 0;
}

}  // namespace stage_common

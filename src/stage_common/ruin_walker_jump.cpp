// The ruin walker's jumps, knock-backs and withdrawals, step by step, its
// return to the patrol and the blast of its death.
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/ruin_walker_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr int32_t kDropLimit = 15;
constexpr uint32_t kEventMoment = 1;
constexpr uint32_t kSoundLeap = 351;
constexpr uint32_t kLandTurn = 16;
constexpr uint32_t kGetUpTurn = 128;
constexpr uint32_t kAnimLanding = 7;
constexpr uint32_t kAnimLandFront = 9;
constexpr uint32_t kAnimLandBack = 11;
constexpr uint32_t kAnimGetUp = 12;
constexpr uint32_t kAnimRun = 2;
constexpr uint32_t kStretchRest = 32;
constexpr uint32_t kQuickHop = 2;
constexpr uint32_t kThrownBits = kWalkerThrown | kWalkerLanded;
constexpr uint32_t kRunFrames = 15;
constexpr int32_t kHalfStep = 128;

// The death's effect: the common blast, subtype 0x40.
constexpr uint32_t kEffectSubtype = 0x40;

// Jump steps.
constexpr uint32_t kFlyStep = 1, kLandStep = 2;
// Knock-back steps.
constexpr uint32_t kGetUpStep = 3, kTurnStep = 4;
// Withdrawal steps.
constexpr uint32_t kWTurnStep = 1, kWRunStep = 3, kWReturnStep = 4;

// Animation, map collision and the ground height under the walker.
int32_t settle(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_80032488(m, work);
  w.set(kWalkerCollision, func_8004B414(m, work));
  return int32_t(func_80048E6C(m, work));
}

void full_colour(guest_rec w) {
  w.set(kWalkerBlue, kWalkerFullColour);
  w.set(kWalkerRedGreen, kWalkerFullRedGreen);
}

// Back to the patrol's walk: animation 1, walking speed (80 in the family),
// walk timer 120.
void patrol_again(module_instance* m, uint32_t work, int32_t speed = kWalkerWalkSpeed) {
  guest_rec w{m, work};
  w.set(kWalkerLookMark, 0);
  walker_half9(w, kWalkerPatrol);
  w.set(kWalkerSpeed, uint32_t(speed));
  w.set(kWalkerWalkWord, kWalkerWalkReset);
}

}  // namespace

// Behaviour 5: its sub-state routine; the fading kind fades out (black once
// gone); then the ground: unless rising, in the air it starts over (when a
// sub-state left the behaviour), on the ground it lands.
uint32_t Ruin_walker_jump(module_instance* m, const ruin_walker_family& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  run_state(m, c.jump, work, kObjSubState.offset);
  if (walker_fading(w)) {
    if (w.get(kWalkerBlue) != 0) {
      walker_fade_out(m, work);
    } else {
      w.set(kWalkerBlue, 0);
      w.set(kWorkColour, kWalkerColourHidden);
      w.set(kWalkerRed, 0);
      w.set(kWalkerGreen, 0);
    }
  }
  const int32_t g = settle(m, work);
  if (w.get(kWalkerFlags) & kWalkerRising) return 0;
  if (g - w.get(kapu::kObjPrevPosY) > kDropLimit) {
    if (w.get(kObjBehaviour) != kWalkerJump) {
      walker_enter(w, kWalkerJump, 0);
      walker_anim(m, work, kWalkerAnimHop);
    }
    return 0;
  }
  if (w.get(kObjBehaviour) == kWalkerJump && w.get(kObjSubState) != kLandStep) {
    w.set(kapu::kObjAnimNumber, kAnimLanding);
    walker_step_to(w, kLandStep);
    func_800322A8(m, work, kAnimLanding, 0);
    w.set(kWalkerCollMode, 0);
  }
  w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
  w.set(kapu::kObjPosY, uint32_t(g));
  return 0;
}

// The crouch: on the animation's moment the leap (-512 in the family,
// sound 351).
uint32_t Ruin_walker_jump_start_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWalkerEvent) != kEventMoment) return 0;
  w.set(kWalkerCollMode, 1);
  walker_step_to(w, kFlyStep);
  w.set(kWalkerVSpeed, uint32_t(v.jump_speed));
  Sound_call2(m, kSoundLeap, work + kObjPos);
  return 0;
}

// The walker jumps, with its sound.
uint32_t Ruin_walker_jump_start(module_instance* m, uint32_t work) {
  return Ruin_walker_jump_start_v(m, kRuinWalkerValues, work);
}

// The flight with gravity; descending, the rising bit goes (and after
// three quick hits it turns to the player).
uint32_t Ruin_walker_jump_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kWalkerSpeed)), uint32_t(w.get(kWalkerVSpeed)), 0);
  const int16_t v = int16_t(w.get(kWalkerVSpeed) + w.get(kWorkGravity));
  w.set(kWalkerVSpeed, uint32_t(v));
  if (v >= 0) {
    if (w.get(kWalkerQuickHits) == kQuickHop) walker_turn_to_player(m, work, kLandTurn);
    walker_flags(w, kWalkerRising, 0);
  }
  return 0;
}

// The landing's animation ends: the patrol walks again.
uint32_t Ruin_walker_jump_land_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!walker_anim_ended(w)) return 0;
  walker_anim(m, work, kWalkerAnimWalk);
  patrol_again(m, work, v.walk_speed);
  walker_flags(w, kWalkerWoundUp | kWalkerAttacking, 0);
  return 0;
}

// The walker lands and walks on.
uint32_t Ruin_walker_jump_land(module_instance* m, uint32_t work) {
  return Ruin_walker_jump_land_v(m, kRuinWalkerValues, work);
}

// Behaviour 6: thrown (sub-states 0 and 1, until the ground is exactly under
// it), landed (2), getting up (3), or turning to the player after a light
// hit from behind (4).
uint32_t Ruin_walker_knockback_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (walker_fading(w)) walker_fade_in(m, work);
  const uint32_t sub_state = w.get(kObjSubState);
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask;
  if (sub_state <= 1) {
    func_8002FFC4(m, work + kObjPos, work + kapu::kObjPos16, sub_state == 0 ? heading ^ 0x800 : heading,
                  uint32_t(w.get(kWalkerSpeed)), uint32_t(w.get(kWalkerVSpeed)), 0);
    w.set(kWalkerVSpeed, uint32_t(w.get(kWalkerVSpeed) + w.get(kWorkGravity)));
  } else if (sub_state == 2) {
    if (walker_anim_ended(w)) {
      walker_anim(m, work, kAnimGetUp);
      walker_step_to(w, kGetUpStep);
    }
  } else if (sub_state == kGetUpStep || sub_state == kTurnStep) {
    if (walker_anim_ended(w)) {
      uint32_t next = kWalkerPatrol;
      // QUIRK: the fading kind thrown back goes on to the withdrawal with
      // the animation it had.
      if (walker_fading(w) && (w.get(kWalkerFlags) & kWalkerThrown)) next = kWalkerWithdraw;
      else walker_anim(m, work, kWalkerAnimWalk);
      w.set(kWalkerSpeed, uint32_t(v.walk_speed));
      w.set(kObjSubState, 0);
      w.set(kObjBehaviour, next);
      w.set(kWalkerLookMark, 0);
      w.set(kWalkerWalkWord, kWalkerWalkReset);
      w.set(kWalkerStretch, kStretchRest);
      w.set(kWalkerFlags, 0);
    } else if (sub_state == kTurnStep) {
      walker_turn_to_player(m, work, kGetUpTurn);
    }
  }
  const int32_t g = settle(m, work);
  if ((w.get(kWalkerFlags) & kThrownBits) == kWalkerThrown && g == w.get(kapu::kObjPosY)) {
    walker_anim(m, work, w.get(kObjSubState) != 0 ? kAnimLandBack : kAnimLandFront);
    walker_step_to(w, 2);
    walker_flags(w, 0, kWalkerLanded);
  }
  return 0;
}

// The walker is knocked back.
uint32_t Ruin_walker_knockback(module_instance* m, uint32_t work) {
  return Ruin_walker_knockback_v(m, kRuinWalkerValues, work);
}

// Behaviour 7: an effect work and the class's burst at the root point when
// the 72-byte pool has room; released next frame, hidden now.
uint32_t Ruin_walker_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (ruin_blast_at(m, kEffectSubtype, work + kWalkerRoot) != 0)
    func_80047148(m, work, work + kWalkerRoot);
  w.set(kObjState, 2);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
  return 0;
}

// Behaviour 8: its sub-state routine; the colour stays normal while held, then
// fades out.
uint32_t Ruin_walker_withdraw(module_instance* m, const ruin_walker_family& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  run_state(m, c.withdraw, work, kObjSubState.offset);
  if (w.get(kWalkerHold) != 0) {
    w.set(kWorkColour, kColourNormal);
    w.set(kWalkerHold, w.get(kWalkerHold) - 1);
  } else {
    walker_fade_out(m, work);
  }
  return 0;
}

// The walker starts to withdraw.
uint32_t Ruin_walker_withdraw_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t b = w.get(kWalkerRandom) & 1;
  walker_anim(m, work, kWalkerAnimTurnDown - b);
  w.set(kWalkerTurnSide, b ^ 1);
  w.set(kWalkerHold, 1);
  walker_step_to(w, kWTurnStep);
  full_colour(w);
  w.set(kWalkerTarget, uint32_t(w.get(kapu::kObjHeading)));
  return 0;
}

// The withdrawing walker makes a quarter turn.
uint32_t Ruin_walker_withdraw_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Ruin_walker_quarter_turn(m, work);
  full_colour(w);
  w.set(kWalkerHold, 1);
  return 0;
}

// The walker runs off at the speed of its values.
uint32_t Ruin_walker_withdraw_go_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  walker_anim(m, work, kAnimRun);
  w.set(kWalkerHold, kRunFrames);
  w.set(kWalkerTurnRate, 16);
  w.set(kWalkerSpeed, uint32_t(v.run_speed));
  walker_step_to(w, kWRunStep);
  full_colour(w);
  return 0;
}

// The walker runs off at 480.
uint32_t Ruin_walker_withdraw_go(module_instance* m, uint32_t work) {
  return Ruin_walker_withdraw_go_v(m, kRuinWalkerValues, work);
}

// Runs until a wall or the distance measure passes the walk-on reach
// (0x200000 in the family).
uint32_t Ruin_walker_withdraw_run_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!walker_blocked(w) && w.get(kWorkPlayerDist) <= v.walk_on_reach) {
    walker_move(m, work);
    return 0;
  }
  walker_aim_about(m, work);
  walker_step_to(w, kWReturnStep);
  return 0;
}

// The walker runs while unblocked and near the player, then turns back.
uint32_t Ruin_walker_withdraw_run(module_instance* m, uint32_t work) {
  return Ruin_walker_withdraw_run_v(m, kRuinWalkerValues, work);
}

// The half-turn back; there, the invisible patrol.
uint32_t Ruin_walker_withdraw_return_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t heading = w.get(kapu::kObjHeading), target = w.get(kWalkerTarget);
  if (heading == target) {
    walker_half9(w, kWalkerPatrol);
    walker_walk_again(m, work, v.walk_speed);
    return 0;
  }
  w.set(kapu::kObjHeading,
        uint32_t(heading + (target < heading ? -kHalfStep : kHalfStep)) & port::kAngleMask);
  return 0;
}

// The walker turns back and walks on.
uint32_t Ruin_walker_withdraw_return(module_instance* m, uint32_t work) {
  return Ruin_walker_withdraw_return_v(m, kRuinWalkerValues, work);
}

}  // namespace stage_common

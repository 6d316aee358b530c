// The large field enemy's behaviour states: roaming and pursuit, attacks,
// hit reactions and death.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/field/foe_large.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"

#include <initializer_list>

namespace stage_common {
namespace {

using kapu::kObjHeading;

constexpr uint32_t kAngleMask = 0xFFF, kHalfTurnBit = 0x800;
constexpr uint32_t kBehindSpan = 2048, kBehindReach = 1024;
constexpr uint32_t kWallBits = 0xF00, kLanded = 0x1000;
constexpr int32_t kLedgeDrop = 17;
constexpr uint32_t kRangeCarrying = 0x80000, kRangeEmpty = 0x8000;
constexpr int32_t kDieLift = 52;
constexpr uint32_t kDieBounce = 0x00400030;  // height 48, time 64
constexpr uint32_t kDieTimer = 64;
constexpr uint32_t kEffectClass = 131, kEffectFlags = 3;
constexpr uint32_t kEffects = 6;
constexpr uint32_t kBodyPointBytes = 8;
constexpr uint32_t kHiddenCell = 255;
constexpr uint32_t kCellHit = 7, kCellCalm = 6;
constexpr uint32_t kReactsAgain = kFoeDone | kFoeReacts;

enum class ground { flat, wall, ledge };


void turn_by(guest_rec& w, uint32_t step) {
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + step) & kAngleMask);
}

void turn_about(guest_rec& w) {
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) & kAngleMask) ^ kHalfTurnBit);
}

bool carrying(guest_rec& w) { return w.get(kFoeCarrying) != 0; }

// The ground step at forward speed f: a wall turns the enemy about; a drop
// of 17 or more puts it back at the edge and into the ledge jump.
ground ground_step(module_instance* m, uint32_t work, int32_t speed) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  const uint32_t r = func_8004B414(m, work);
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, uint32_t(g));
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(g), 16));
  if (g - w.get(kFoeStartY) < kLedgeDrop) {
    if (!(r & kWallBits)) return ground::flat;
    turn_about(w);
    return ground::wall;
  }
  foe_enter(w, kFoeLedgeJump);
  foe_restore_start(m, work);
  return ground::ledge;
}

// A timed state's first step: its animation and time.
void timed_start(guest_rec& w, uint32_t anim, int32_t time) {
  foe_anim(w, anim);
  w.set(kFoeTimer, uint32_t(time));
  w.set(kFoeSubState, 1);
}

// A timed moving state (the walk, the dash): moves on its first frame and
// every running frame; done without moving once the time is over. Later
// steps do nothing.
void timed_move(module_instance* m, uint32_t work, uint32_t anim, int32_t time, int32_t speed,
                bool turns) {
  guest_rec w{m, work};
  if (w.get(kFoeSubState) == 0) {
    timed_start(w, anim, time);
  } else if (w.get(kFoeSubState) != 1) {
    return;
  } else if (foe_tick(w)) {
    foe_done(w);
    return;
  }
  if (turns) turn_by(w, uint32_t(w.get(kFoeTurnStep)));
  ground_step(m, work, speed);
}

// The pursuit states' first step: turn step and speed, the attack range by
// what is carried, and their animation.
void pursuit_start(guest_rec& w, uint32_t anim, int32_t turn, int32_t speed) {
  w.set(kFoeTurnStep, uint32_t(turn));
  w.set(kFoeSpeed, uint32_t(speed));
  w.set(kFoeSubState, 1);
  w.set(kFoeRange, carrying(w) ? kRangeCarrying : kRangeEmpty);
  foe_anim(w, anim);
}

// The blink of the hops and the dying bounces: drawn, except every fourth
// frame once the hit points are gone.
void blink(guest_rec& w) {
  foe_set_drawn(w, true);
  const uint32_t c = uint32_t(w.get(kFoeBlink));
  w.set(kFoeBlink, (c + 1) & 3);
  if ((c & 3) == 3 && w.get(kFoeHp) < 1) foe_set_drawn(w, false);
}

// The ledge jump's airborne move with m; a landing goes on to the recovery
// (15 in 16) or a fall that loses the carried object behind.
void ledge_airborne(module_instance* m, uint32_t work, int32_t a) {
  guest_rec w{m, work};
  w.set(kFoeClimb, uint32_t(16 - 2 * a));
  func_8002FEA4(m, work, port::shl(uint32_t(w.get(kFoeSpeed)), 4),
                port::shl(uint32_t(w.get(kFoeClimb)), 4), 0);
  const uint32_t r = func_8004B414(m, work);
  if (r == 0) return;
  if (r & kWallBits) w.set(kFoeSpeed, 0);
  if (!(r & kLanded)) return;
  if (w.get(kFoeRandom) & 15) {
    w.set(kFoeSubState, 5);
    w.set(kFoeTimer, 7);
    foe_anim(w, w.get(kapu::kObjAnimNumber) + 2);
    return;
  }
  w.set(kFoeSubState, 4);
  w.set(kFoeTimer, 14);
  foe_anim(w, w.get(kapu::kObjAnimNumber) + 3);
  if (carrying(w)) foe_let_go(m, work, (uint32_t(w.get(kObjHeading)) & kAngleMask) ^ kHalfTurnBit);
  w.set(kFoeFaceGroup, kCellHit);
}

// The leap's airborne move with g.
void leap_airborne(module_instance* m, uint32_t work, int32_t g) {
  guest_rec w{m, work};
  w.set(kFoeTimer, uint32_t(g));
  uint32_t forward;
  if (w.get(kFoeHit) & kHitReachedPlayer) {
    w.set(kFoeSpeed, 0);
    forward = 0;
  } else {
    forward = port::shl(uint32_t(w.get(kFoeSpeed)), 4);
  }
  w.set(kFoeClimb, uint32_t(32 - 4 * g));
  func_8002FEA4(m, work, forward, port::shl(uint32_t(w.get(kFoeClimb)), 4), 0);
  const uint32_t r = func_8004B414(m, work);
  if (r == 0) return;
  if (r & kWallBits) w.set(kFoeSpeed, 0);
  if (r & kLanded) {
    w.set(kFoeTimer, 15);
    foe_anim(w, 23);
    w.set(kFoeSubState, 3);
    w.set(kFoePower, 0);
  }
}

// A hop's airborne move with h: rising at `base` - 8 h; the landing once
// the timer is below 1.
void hop_airborne(module_instance* m, uint32_t work, int32_t h, int32_t base, uint32_t anim,
                  int32_t time) {
  guest_rec w{m, work};
  w.set(kFoeTimer, uint32_t(h - 1));
  w.set(kFoeClimb, uint32_t(base - 8 * h));
  func_8002FEA4(m, work, port::shl(uint32_t(w.get(kFoeSpeed)), 4),
                port::shl(uint32_t(w.get(kFoeClimb)), 4), 0);
  const uint32_t r = func_8004B414(m, work);
  if (r == 0) return;
  if (r & kWallBits) w.set(kFoeSpeed, 0);
  if ((r & kLanded) && w.get(kFoeTimer) < 1) {
    foe_anim(w, anim);
    w.set(kFoeSubState, 3);
    w.set(kFoeTimer, uint32_t(time));
  }
}

// A hop's step 1: the wind-up, a small shove on its last two frames, then
// the airborne part.
void hop_windup(module_instance* m, uint32_t work, uint32_t anim, int32_t first, int32_t base,
                uint32_t land_anim, int32_t land_time) {
  guest_rec w{m, work};
  if (!foe_tick(w)) {
    if (w.get(kFoeTimer) <= 1) {
      func_8002FEA4(m, work, uint32_t(w.get(kFoeSpeed)), uint32_t(w.get(kFoeClimb)), 0);
      func_8004B414(m, work);
    }
    return;
  }
  foe_anim(w, anim);
  w.set(kFoeSubState, 2);
  hop_airborne(m, work, first, base, land_anim, land_time);
}

// A hop's start: cell 7, speeds, timer 4, harmless, blows only flash, and
// a carried object let go in `direction`.
void hop_start(module_instance* m, uint32_t work, uint32_t anim, int32_t speed) {
  guest_rec w{m, work};
  foe_anim(w, anim);
  w.set(kFoeSubState, 1);
  w.set(kFoeFaceGroup, kCellHit);
  w.set(kFoeSpeed, uint32_t(speed));
  w.set(kFoeClimb, uint32_t(-24));
  w.set(kFoePower, 0);
  w.set(kFoeFlags, w.get(kFoeFlags) & ~kFoeReacts);
  w.set(kObjHeading, uint32_t(w.get(kObjHeading)) & kAngleMask);
}

}  // namespace

// ---- roaming and pursuit ------------------------------------------------------------

// Behaviour 0: stands for 120 frames (later sub-states do nothing).
uint32_t Foe_large_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFoeSubState) == 0) {
    timed_start(w, 0, 119);
  } else if (w.get(kFoeSubState) == 1 && foe_tick(w)) {
    foe_done(w);
  }
  return 0;
}

// Behaviour 1: walks for 90 frames at 3 units a frame along its turn step.
uint32_t Foe_large_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  timed_move(m, work, 1, 89, 48, true);
  return 0;
}

// Behaviour 14 or 18 (by the table): dashes for 15 frames at 8 a frame.
uint32_t Foe_large_dash(module_instance* m, uint32_t work) {
  fn_frame f(m);
  timed_move(m, work, 10, 14, 128, false);
  return 0;
}

// Behaviour 4: turns on the spot by the picked step for the picked time.
uint32_t Foe_large_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFoeSubState) == 0) {
    foe_anim(w, 1);
    w.set(kFoeSubState, 1);
    w.set(kFoePower, 0);
  }
  if (foe_tick(w)) {
    foe_done(w);
  } else {
    turn_by(w, uint32_t(w.get(kFoeTurnStep)));
  }
  return 0;
}

// Behaviour 5: turns to face the player (a calm enemy with nothing to
// throw turns away from it); done once the facing is reached.
uint32_t Foe_large_face(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFoeSubState) == 0) {
    w.set(kFoeSubState, 1);
    foe_anim(w, 1);
    w.set(kFoePower, 0);
  }
  const uint32_t heading = uint32_t(w.get(kObjHeading)), step = uint32_t(w.get(kFoeTurnStep));
  const bool away = w.get(kFoeVariant) < 2 && !carrying(w);
  const uint32_t u = away ? func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos, heading, step)
                          : func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, heading, step);
  if (u != 0) {
    turn_by(w, u);
  } else {
    foe_done(w);
  }
  return 0;
}

// Behaviour 2: closes in on the noticed player; a player behind it makes
// it face about, one in front within range is attacked.
uint32_t Foe_large_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kFoeSubState);
  if (sub_state == 0) pursuit_start(w, carrying(w) ? 9 : 2, 16, 8);
  if (sub_state > 1) return 0;
  if (!(w.get(kFoeFlags) & kFoeNoticed)) {
    foe_done(w);
    return 0;
  }
  if (func_80031E60(m, kapu::kPl0Pos16, uint32_t(port::load_s16(m, kapu::kPl0Facing)), kBehindSpan,
                    work + kapu::kObjPos16, uint32_t(w.get(kObjHeading)), kBehindReach) != 0) {
    foe_enter(w, kFoeFace);
    w.set(kFoeTurnStep, 128);
    w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimPrev));
    return 0;
  }
  const int32_t o = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                          uint32_t(w.get(kObjHeading)),
                                          uint32_t(w.get(kFoeTurnStep))));
  if (foe_try_attack(m, work, o)) return 0;
  turn_by(w, uint32_t(o));
  ground_step(m, work, w.get(kFoeSpeed) * 16);
  return 0;
}

// Behaviour 3: keeps away from the noticed player, attacking one that
// comes in front within range, and now and then hops forward.
uint32_t Foe_large_flee(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kFoeSubState);
  if (sub_state == 0) pursuit_start(w, 9, 24, 12);
  if (sub_state > 1) return 0;
  if (!(w.get(kFoeFlags) & kFoeNoticed)) {
    foe_done(w);
    return 0;
  }
  const uint32_t heading = uint32_t(w.get(kObjHeading)), turn = uint32_t(w.get(kFoeTurnStep));
  const int32_t c = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, heading, turn));
  if (foe_try_attack(m, work, c)) return 0;
  turn_by(w, func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos, heading, turn));
  if (ground_step(m, work, w.get(kFoeSpeed) * 16) == ground::flat &&
      (w.get(kFoeRandom) & 0x1FF) == 0)
    foe_enter(w, kFoeHopForward);
  return 0;
}

// Behaviour 13: a pause of three animations, broken off (and not
// repeated) once the player is noticed.
uint32_t Foe_large_busy(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0:
      foe_anim(w, 12);
      w.set(kFoePower, 0);
      w.set(kFoeTimer, 13);
      w.set(kFoeSubState, 1);
      break;
    case 1:
      if (foe_tick(w)) {
        foe_anim(w, 13);
        w.set(kFoeSubState, 2);
        w.set(kFoeTimer, (w.get(kFoeRandom) & 31) + 7);
      }
      break;
    case 2:
      if (foe_tick(w)) {
        foe_anim(w, 14);
        w.set(kFoeSubState, 3);
        w.set(kFoeTimer, 6);
      }
      break;
    case 3:
      if (foe_tick(w)) foe_done(w);
      break;
    default:
      break;
  }
  if (w.get(kFoeFlags) & kFoeNoticed) {
    w.set(kFoeRepeat, 0);
    foe_done(w);
  }
  return 0;
}

// Behaviour 12: from the edge, a jump forward at 8 a frame rising at 12
// and slowing by 2 a frame, forward motion ending after 14 frames, down to
// a landing (or a fall, 1 in 16), then the recovery.
uint32_t Foe_large_ledge_jump(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0:
      foe_anim(w, 16);
      w.set(kFoeSpeed, 8);
      w.set(kFoeClimb, uint32_t(-14));
      w.set(kFoePower, 0);
      w.set(kFoeTimer, 4);
      w.set(kFoeSubState, 1);
      break;
    case 1:
      if (foe_tick(w)) {
        foe_anim(w, 17);
        w.set(kFoeSubState, 2);
        w.set(kFoeTimer, 13);
        ledge_airborne(m, work, 14);
      }
      break;
    case 2: {
      const int32_t a = w.get(kFoeTimer);
      if (foe_tick(w)) {
        w.set(kFoeSpeed, 0);
        w.set(kFoeSubState, 3);
        w.set(kFoeTimer, uint32_t(-2));
        ledge_airborne(m, work, -1);
      } else {
        ledge_airborne(m, work, a);
      }
      break;
    }
    case 3: {
      const int32_t a = w.get(kFoeTimer);
      foe_tick(w);
      ledge_airborne(m, work, a);
      break;
    }
    case 4:
      if (foe_tick(w)) {
        foe_anim(w, 40);
        w.set(kFoeSubState, 5);
        w.set(kFoeFaceGroup, kCellCalm);
        w.set(kFoeTimer, 37);
      }
      break;
    case 5:
      if (foe_tick(w)) foe_done(w);
      break;
    default:
      break;
  }
  return 0;
}

// ---- attacks, reactions and death -----------------------------------------------------

// Behaviour 6: throws the carried object along its heading after 15
// frames.
uint32_t Foe_large_throw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0:
      foe_anim(w, 48);
      w.set(kFoePower, 0);
      w.set(kFoeTimer, 14);
      w.set(kFoeSubState, 1);
      break;
    case 1:
      if (foe_tick(w)) {
        foe_let_go(m, work, uint32_t(w.get(kObjHeading)));
        w.set(kFoeTimer, 7);
        w.set(kFoeSubState, 2);
      }
      break;
    case 2:
      if (foe_tick(w)) foe_done(w);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 7: crouches, leaps at 15 a frame with the class's attack power
// (lost, with the forward speed, once it touches the player), lands,
// slides to a stop short of any ledge and recovers.
uint32_t Foe_large_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFoeHit) & kHitReachedPlayer) w.set(kFoePower, 0);
  switch (w.get(kFoeSubState)) {
    case 0:
      timed_start(w, 21, 14);
      break;
    case 1:
      if (!foe_tick(w)) break;
      foe_anim(w, 24);
      w.set(kFoeSubState, 2);
      w.set(kFoeSpeed, 15);
      w.set(kFoePower, port::load_u8(m, ruin_class_row(m, work, 0) + kRowContactPower.offset));
      leap_airborne(m, work, 14);
      break;
    case 2:
      leap_airborne(m, work, w.get(kFoeTimer) - 1);
      break;
    case 3: {
      int32_t s = w.get(kFoeSpeed);
      if (foe_tick(w)) {
        w.set(kFoeTimer, 18);
        w.set(kFoeSubState, 4);
        foe_anim(w, 35);
      } else if (s != 0) {
        s -= 1;
        w.set(kFoeSpeed, uint32_t(s));
      }
      func_8002FEA4(m, work, port::shl(uint32_t(s), 4), 0, 0);
      func_8004B414(m, work);
      const int32_t y = int32_t(func_80048E6C(m, work));
      w.set(kapu::kObjPosY, uint32_t(y));
      w.set(kapu::kObjPos16Y, port::shl(uint32_t(y), 16));
      if (y - w.get(kFoeStartY) >= kLedgeDrop) foe_restore_start(m, work);
      break;
    }
    case 4:
      if (foe_tick(w)) foe_done(w);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 9: a flinch of two five-frame phases; blows only flash
// meanwhile.
uint32_t Foe_large_flinch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0:
      foe_anim(w, 32);
      w.set(kFoeSubState, 1);
      w.set(kFoeFaceGroup, kCellHit);
      w.set(kFoePower, 0);
      w.set(kFoeFlags, w.get(kFoeFlags) & ~kFoeReacts);
      w.set(kFoeTimer, 8);
      break;
    case 1:
      if (w.get(kFoeTimer) - 1 < 0) {
        w.set(kFoeFaceGroup, kCellCalm);
        foe_anim(w, 8);
        w.set(kFoeTimer, 9);
      } else {
        w.set(kFoeTimer, uint32_t(w.get(kFoeTimer) - 2));
        if (w.get(kFoeTimer) < 0) foe_flags_or(w, kReactsAgain);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 10: knocked forward (facing the push) 13 a frame; the carried
// object falls forward.
uint32_t Foe_large_hop_forward(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0:
      hop_start(m, work, 33, 13);
      w.set(kFoeTimer, 4);
      if (carrying(w)) foe_let_go(m, work, uint32_t(w.get(kObjHeading)));
      [[fallthrough]];
    case 1:
      hop_windup(m, work, 34, 7, 40, 35, 18);
      break;
    case 2:
      hop_airborne(m, work, w.get(kFoeTimer), 40, 35, 18);
      break;
    case 3:
      if (foe_tick(w)) {
        w.set(kFoeFaceGroup, kCellCalm);
        foe_flags_or(w, kReactsAgain);
      }
      break;
    default:
      break;
  }
  blink(w);
  return 0;
}

// Behaviour 11: knocked back (facing the attacker) 11 a frame; the carried
// object falls behind.
uint32_t Foe_large_hop_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0:
      hop_start(m, work, 37, -11);
      w.set(kFoeTimerWord, 4);
      if (carrying(w)) foe_let_go(m, work, (uint32_t(w.get(kObjHeading)) & kAngleMask) ^ kHalfTurnBit);
      [[fallthrough]];
    case 1:
      hop_windup(m, work, 38, 11, 72, 39, 38);
      break;
    case 2:
      hop_airborne(m, work, w.get(kFoeTimer), 72, 39, 38);
      break;
    case 3:
      if (foe_tick(w)) {
        foe_anim(w, 40);
        w.set(kFoeSubState, 4);
        w.set(kFoeTimer, 16);
      }
      break;
    case 4:
      if (foe_tick(w)) {
        w.set(kFoeFaceGroup, kCellCalm);
        foe_flags_or(w, kReactsAgain);
      }
      break;
    default:
      break;
  }
  blink(w);
  return 0;
}

// Behaviour 8: six effects at the body points (as many as the pool gives),
// the burst, then a body that rises and bounces twice, settles on the third
// landing and blinks out.
uint32_t Foe_large_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kFoeSubState)) {
    case 0: {
      w.set(kFoeSubState, 1);
      foe_anim(w, 0);
      w.set(kFoeCarrying, 0);
      w.set(kFoeBounceWord, kDieBounce);
      w.set(kFoeTimerWord, kDieTimer);
      w.set(kFoeFlags, w.get(kFoeFlags) & ~kFoeVolumeOn);
      for (uint32_t i = 0; i < kEffects; ++i) {
        const uint32_t e = func_80031618(m);
        if (e == 0) break;
        guest_rec fx{m, e};
        const uint32_t point = work + kFoeBodyPoints + kBodyPointBytes * i;
        fx.set(kapu::kObjClass, kEffectClass);
        fx.set(kapu::kObjFlags, kEffectFlags);
        fx.set(kapu::kFxSprX, port::load_u16(m, point));
        fx.set(kapu::kFxSprY, port::load_u16(m, point + 2));
        fx.set(kapu::kFxSprZ, port::load_u16(m, point + 4));
      }
      for (field<uint8_t> cell : {kapu::obj_part_draw_flags(5), kapu::obj_part_draw_flags(4), kapu::obj_part_draw_flags(3), kapu::obj_part_draw_flags(2), kapu::obj_part_draw_flags(0)})
        w.set(cell, kHiddenCell);
      func_80047148(m, work, work + kFoeBodyPoints);
      [[fallthrough]];
    }
    case 1: {
      const int32_t t = w.get(kFoeTimer) - 1;
      w.set(kFoeTimer, uint32_t(t));
      if (t < 1) {
        w.set(kFoeSubState, 2);
      } else {
        w.set(kFoeClimb, uint32_t((w.get(kFoeBounceHeight) - t) * 2));
      }
      [[fallthrough]];
    }
    case 2: {
      blink(w);
      func_8002FEA4(m, work, 0, port::shl(uint32_t(w.get(kFoeClimb)), 4), 0);
      foe_raise(w, -kDieLift, true);
      const uint32_t r = func_8004B414(m, work);
      if (r & kLanded) {
        const uint32_t n = w.get(kFoeBounces);
        w.set(kFoeBounces, n + 1);
        if (n == 2) {
          w.set(kFoeSubState, 3);
          w.set(kFoeTimer, 22);
        } else {
          w.set(kFoeSubState, 1);
          foe_set_drawn(w, true);
          w.set(kFoeBounceHeight, uint32_t(w.get(kFoeBounceHeight) >> 1));
          w.set(kFoeBounceTime, uint32_t(w.get(kFoeBounceTime) >> 1));
          w.set(kFoeTimer, uint32_t(w.get(kFoeBounceTime)));
        }
      }
      foe_raise(w, kDieLift, true);
      break;
    }
    case 3:
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) ^ kapu::kObjFlagDrawn);
      if (foe_tick(w)) foe_done(w);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace stage_common

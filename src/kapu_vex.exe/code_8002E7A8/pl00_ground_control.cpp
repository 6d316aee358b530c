// The control routines of the player's ground states besides standing:
// dash, walk, skate, turn in place and side step, and the empty routine of
// the states that take no input. Each reads the pad words against the
// button masks and changes the state through the transition tests of the
// standing control step, the fire request and the examine search.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

namespace {

// Fire request modes.
constexpr uint32_t kFireStanding = 0;
constexpr uint32_t kFireMoving = 1;

// Walk directions (+274) and the stopping sub-state of the walk.
constexpr uint32_t kWalkDirForward = 0;
constexpr uint32_t kWalkDirSide1 = 1;
constexpr uint32_t kWalkDirBack = 2;
constexpr uint32_t kWalkDirSide3 = 3;
constexpr uint32_t kWalkStopping = 5;

// A back walk latches a fire press instead of firing.
constexpr uint32_t kLatchSlotA = 1;
constexpr uint32_t kLatchSlotB = 2;

// Skating: the first three sub-states end on a release of the skate button,
// with the skates' stopping sound.
constexpr uint32_t kSkateLastEarlySub = 2;
constexpr uint32_t kSoundSkateStop = 143;

// The forward, jump, back, both side and both fire masks.
uint32_t moves_and_fire(guest_rec pl) {
  return pl.get(kPl00BtnForward) | pl.get(kPl00BtnJump) | pl.get(kPl00BtnBack) |
         pl.get(kPl00BtnSide1) | pl.get(kPl00BtnSide3) | pl.get(kPl00BtnFireB) |
         pl.get(kPl00BtnFireA);
}

// Enters state `st` with sub-state and parameter 0.
void enter(guest_rec pl, uint32_t st) {
  pl.set(kPl00SubParam, 0);
  pl.set(kPl00State, st);
}

// Lets the walk run out: the sub-state goes to stopping unless it is past
// the walking steps already (it is never lowered).
void walk_end(guest_rec pl) {
  if (pl.get(kPl00SubState) > kWalkStopping - 1) return;
  pl.set(kPl00SubState, kWalkStopping);
}

// The dash button with a sideways or back walk: a quick turn (which drops
// the shot) while the walk's own mask is held and aim mode is off, else
// the walk ends.
void walk_dash_turn(module_instance* m, uint32_t w, guest_rec pl, uint32_t held, uint32_t own) {
  if (load_u8(m, kPlAimMode) != 0 || !(held & own)) {
    walk_end(pl);
    return;
  }
  if (pl.get(kPl00SubState) > kWalkStopping - 1) return;
  enter(pl, kStQuickTurn);
  Pl00_shot_enable_off(m, w);
}

// Walking forward: jumps, back dashes and back walks, a dash with the dash
// button; standing (without a shot) once forward and the others are let go.
void walk_forward(module_instance* m, uint32_t w, guest_rec pl, uint32_t held) {
  if (held & moves_and_fire(pl)) {
    Pl00_fire_request(m, w, kFireMoving);
    if (Pl00_try_walk_jump(m, w) || Pl00_try_dash_back(m, w, 0) || Pl00_try_walk_back(m, w, 0))
      return;
    if (held & pl.get(kPl00BtnForward)) {
      if (held & pl.get(kPl00BtnDash)) enter(pl, kStDash);
      return;
    }
  }
  enter(pl, kStStand);
  Pl00_shot_enable_off(m, w);
}

// Walking sideways to side 1 or side 3: stops when both side masks or none
// of the control masks are held, or a held fire button's weapon cannot fire
// while moving; otherwise fire, jump, turn into the other walking
// directions, keep walking while the side's mask is held, or quick-turn
// with the dash button.
void walk_side(module_instance* m, uint32_t w, guest_rec pl, uint32_t held, bool side1) {
  const uint32_t own = side1 ? pl.get(kPl00BtnSide1) : pl.get(kPl00BtnSide3);
  const uint32_t both = pl.get(kPl00BtnSide1) | pl.get(kPl00BtnSide3);
  if ((both & ~held) == 0 || !(held & (moves_and_fire(pl) | both)) ||
      Pl00_fire_hold_blocks_walk(m, w)) {
    walk_end(pl);
    return;
  }
  Pl00_fire_request(m, w, kFireMoving);
  if (Pl00_try_walk_jump(m, w)) return;
  if (held & pl.get(kPl00BtnDash)) {
    walk_dash_turn(m, w, pl, held, own);
    return;
  }
  if (Pl00_try_walk_forward(m, w)) return;
  if (side1 ? (Pl00_try_walk_back(m, w, 0) || Pl00_try_walk_side3(m, w, 0))
            : (Pl00_try_walk_side1(m, w, 0) || Pl00_try_walk_back(m, w, 0)))
    return;
  if (held & own) return;
  walk_end(pl);
}

// Walking back: a fire press is latched and ends the walk; jumps, the quick
// turn by the dash button, and the other walking directions.
void walk_back(module_instance* m, uint32_t w, guest_rec pl, uint32_t held, uint32_t pressed) {
  if (!(held & moves_and_fire(pl))) {
    walk_end(pl);
    return;
  }
  const uint32_t fire_b = pl.get(kPl00BtnFireB);
  if (pressed & (pl.get(kPl00BtnFireA) | fire_b)) {
    pl.set(kPl00FireLatch, (pressed & fire_b) ? kLatchSlotB : kLatchSlotA);
    walk_end(pl);
    return;
  }
  if (Pl00_try_walk_jump(m, w)) return;
  const uint32_t back = pl.get(kPl00BtnBack);
  if (held & pl.get(kPl00BtnDash)) {
    walk_dash_turn(m, w, pl, held, back);
    return;
  }
  if (held & back) return;
  if (Pl00_try_walk_forward(m, w) || Pl00_try_walk_side1(m, w, 0) || Pl00_try_walk_side3(m, w, 0))
    return;
  walk_end(pl);
}

}  // namespace

// The dash's control: examine, fire, jump, walking and dashing on; stands
// once none of them holds.
uint32_t Pl00_control_dash(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  if (Pl00_examine_search(m, w)) return 0;
  if ((held & moves_and_fire(pl)) && Pl00_fire_request(m, w, kFireStanding) != 1) {
    if (Pl00_try_jump(m, w) || Pl00_try_walk_forward(m, w) || Pl00_try_walk_back(m, w, 0)) return 0;
    if (pl.get(kPl00Shot) < kShotRunning && pl.get(kPl00FollowUp) == 0) {
      if (Pl00_try_dash_forward(m, w) || Pl00_try_dash_back(m, w, 0)) return 0;
      // Kept as the game has it, though no frame gets here: with forward or
      // back held, the walk tests above have taken the frame without the
      // dash button and the dash tests with it.
      const bool dash = (held & pl.get(kPl00BtnDash)) != 0;
      if (pl.get(kPl00Param) != 0 && (held & pl.get(kPl00BtnForward))) {
        if (!dash) {
          pl.set(kPl00Quadrant, kWalkDirForward);
          enter(pl, kStWalk);
        }
        return 0;
      }
      if (pl.get(kPl00Param) == 0 && (held & pl.get(kPl00BtnBack))) {
        if (!dash) {
          pl.set(kPl00Quadrant, kWalkDirBack);
          enter(pl, kStWalk);
        }
        return 0;
      }
    }
  }
  enter(pl, kStStand);
  return 0;
}

// The walk's control in its direction: keeps walking, changes direction,
// dashes, jumps, quick-turns or lets the walk run out (the walk's action
// routine returns to standing from the stopping sub-state).
uint32_t Pl00_control_walk(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  switch (pl.get(kPl00Quadrant)) {
    case kWalkDirForward:
      walk_forward(m, w, pl, held);
      break;
    case kWalkDirSide1:
      walk_side(m, w, pl, held, true);
      break;
    case kWalkDirSide3:
      walk_side(m, w, pl, held, false);
      break;
    case kWalkDirBack:
      walk_back(m, w, pl, held, pl.get(kPl00Pressed));
      break;
    default:
      walk_end(pl);
      break;
  }
  return 0;
}

// The skating control: letting the skate button go in the first three
// skating steps stops the skates (a jump pressed then takes over).
uint32_t Pl00_skate_control(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) <= kSkateLastEarlySub && !(pl.get(kPl00Held) & pl.get(kPl00BtnDash))) {
    pl.set(kPl00SkateCount, 0);
    Sound_call(m, kSoundSkateStop, 0, 0);
    if (Pl00_try_jump(m, w) == 0) enter(pl, kStStand);
  }
  return 0;
}

// The turn's control: fire, jump, walking, dashes and side steps; keeps
// turning while a turn mask is held, else stands.
uint32_t Pl00_control_turn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  const uint32_t turns = pl.get(kPl00BtnTurn3) | pl.get(kPl00BtnTurn1);
  if (Pl00_shot_blocks_turn(m, w) == 0 && (held & (moves_and_fire(pl) | turns))) {
    if (Pl00_fire_request(m, w, kFireStanding) || Pl00_try_jump(m, w)) return 0;
    if (Pl00_fire_hold_blocks_walk(m, w) == 0) {
      if (Pl00_try_walk_side1(m, w, 0) || Pl00_try_walk_side3(m, w, 0) ||
          Pl00_try_walk_forward(m, w))
        return 0;
      // A running shot skips the back walk along with the dashes.
      if (pl.get(kPl00Shot) < kShotRunning && Pl00_try_walk_back(m, w, 0)) return 0;
    }
    if (pl.get(kPl00Shot) < kShotRunning && pl.get(kPl00FollowUp) == 0) {
      if (Pl00_try_dash_forward(m, w) || Pl00_try_side_step(m, w, 0) ||
          Pl00_try_dash_back(m, w, 0))
        return 0;
    }
    if (held & turns) return 0;
  }
  enter(pl, kStStand);
  return 0;
}

// The side step's control: fire, jump, dashes and the back walk; keeps
// stepping while the dash button and a side-step mask (not both) are held.
uint32_t Pl00_control_side_step(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  const uint32_t steps = pl.get(kPl00BtnStepB) | pl.get(kPl00BtnStepA);
  if ((held & (moves_and_fire(pl) | steps)) && Pl00_fire_request(m, w, kFireStanding) != 1) {
    if (Pl00_try_jump(m, w) || Pl00_try_dash_forward(m, w) || Pl00_try_dash_back(m, w, 0) ||
        Pl00_try_walk_back(m, w, 0))
      return 0;
    if ((steps & ~held) && (held & pl.get(kPl00BtnDash))) return 0;
  }
  enter(pl, kStStand);
  return 0;
}

// The control of the states that take no input: nothing.
uint32_t Pl00_control_none(module_instance* m, uint32_t w) {
  fn_frame f(m);
  (void)w;
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_ground_control,
    PORT_FN(0x8003F7F0, Pl00_control_dash),
    PORT_FN(0x8003F97C, Pl00_control_walk),
    PORT_HOOK_BODY(0x8003FDA8, Pl00_skate_control),
    PORT_FN(0x8003FE1C, Pl00_control_turn),
    PORT_FN(0x8003FFA8, Pl00_control_none),
    PORT_FN(0x8003FFB0, Pl00_control_side_step),
    PORT_FN(0x80040130, Pl00_control_none),
    PORT_FN(0x80040138, Pl00_control_none),
    PORT_FN(0x80040170, Pl00_control_none),
    PORT_FN(0x80040294, Pl00_control_none),
    PORT_FN(0x8004029C, Pl00_control_none),
    PORT_FN(0x800402A4, Pl00_control_none),
    PORT_FN(0x800402AC, Pl00_control_none),
    PORT_FN(0x800402B4, Pl00_control_none),
    PORT_FN(0x800402BC, Pl00_control_none))

// The player's control step of state 0 and the transition tests that every
// control routine is built from: each reads the pad words against the
// button masks and, when its condition holds, changes the state.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kSkateStartCount = 9;
constexpr uint32_t kAbilitySkating = 2;   // bit 1 of +363
constexpr uint32_t kAimAlways = 1;

// The input word of the parameterised tests: newly pressed buttons while the
// parameter is set and no event runs, else the held ones.
uint32_t input_word(module_instance* m, guest_rec pl, uint32_t p) {
  return p != 0 && load_u8(m, kEventActive) == 0 ? pl.get(kPl00Pressed) : pl.get(kPl00Held);
}

// Enters state `st` with sub-state and parameter `sub_param` (one store).
uint32_t enter(guest_rec pl, uint32_t st, uint32_t sub_param = 0) {
  pl.set(kPl00SubParam, sub_param);
  pl.set(kPl00State, st);
  return 1;
}

uint32_t enter_walk(guest_rec pl, uint32_t dir) {
  pl.set(kPl00SubParam, 0);
  pl.set(kPl00State, kStWalk);
  pl.set(kPl00ReqQuadrant, pl.get(kPl00Quadrant));
  pl.set(kPl00Quadrant, dir);
  return 1;
}

}  // namespace

// Aim mode: always on, or while the aim mask is held.
uint32_t Pl00_try_aim_mode(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (load_u8(m, kPlAimMode) == kAimAlways || (pl.get(kPl00Held) & pl.get(kPl00BtnAim)))
    return enter(pl, kStAim);
  return 0;
}

// A standing jump on a jump press.
uint32_t Pl00_try_jump(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  return (pl.get(kPl00Pressed) & pl.get(kPl00BtnJump)) ? enter(pl, kStJump) : 0;
}

// A jump from movement on a jump press.
uint32_t Pl00_try_walk_jump(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  return (pl.get(kPl00Pressed) & pl.get(kPl00BtnJump)) ? enter(pl, kStMoveJump) : 0;
}

// Walking forward while forward is held without the dash button.
uint32_t Pl00_try_walk_forward(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t held = pl.get(kPl00Held);
  if ((held & pl.get(kPl00BtnForward)) && !(held & pl.get(kPl00BtnDash))) return enter_walk(pl, 0);
  return 0;
}

// Walking to side 1: its mask in the input word, the other side released.
uint32_t Pl00_try_walk_side1(module_instance* m, uint32_t w, uint32_t p) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t in = input_word(m, pl, p);
  uint32_t side1 = pl.get(kPl00BtnSide1), side3 = pl.get(kPl00BtnSide3);
  if ((in & side1) && ((side1 | side3) & ~in) && !(in & pl.get(kPl00BtnDash))) return enter_walk(pl, 1);
  return 0;
}

// Walking to side 3: its mask in the input word, the other side released.
uint32_t Pl00_try_walk_side3(module_instance* m, uint32_t w, uint32_t p) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t in = input_word(m, pl, p);
  uint32_t side1 = pl.get(kPl00BtnSide1), side3 = pl.get(kPl00BtnSide3);
  if ((in & side3) && ((side3 | side1) & ~in) && !(in & pl.get(kPl00BtnDash))) return enter_walk(pl, 3);
  return 0;
}

// Walking back: the back mask in the input word without the dash button.
uint32_t Pl00_try_walk_back(module_instance* m, uint32_t w, uint32_t p) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t in = input_word(m, pl, p);
  if ((in & pl.get(kPl00BtnBack)) && !(in & pl.get(kPl00BtnDash))) return enter_walk(pl, 2);
  return 0;
}

// A forward dash: forward and the dash button held.
uint32_t Pl00_try_dash_forward(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t held = pl.get(kPl00Held);
  if ((held & pl.get(kPl00BtnForward)) && (held & pl.get(kPl00BtnDash))) return enter(pl, kStDash);
  return 0;
}

// A backward dash: back and the dash button in the input word.
uint32_t Pl00_try_dash_back(module_instance* m, uint32_t w, uint32_t p) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t in = input_word(m, pl, p);
  if ((in & pl.get(kPl00BtnBack)) && (in & pl.get(kPl00BtnDash))) return enter(pl, kStDash, 1 << 8);
  return 0;
}

// A side step: the dash button with a side-step mask in the input word.
uint32_t Pl00_try_side_step(module_instance* m, uint32_t w, uint32_t p) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t in = input_word(m, pl, p);
  if ((in & pl.get(kPl00BtnDash)) && (in & (pl.get(kPl00BtnStepB) | pl.get(kPl00BtnStepA))))
    return enter(pl, kStSideStep);
  return 0;
}

// Turning in place while a turn mask is held.
uint32_t Pl00_try_turn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00Held) & (pl.get(kPl00BtnTurn3) | pl.get(kPl00BtnTurn1))) return enter(pl, kStTurn);
  return 0;
}

// Counts the frames the skate button is held (with skating learnt) and
// starts skating on the ninth unless skating is blocked.
uint32_t Pl00_try_skate(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if ((pl.get(kPl00Held) & pl.get(kPl00BtnDash)) && (pl.get(kPl00AbilityU) & kAbilitySkating)) {
    uint32_t n = (pl.get(kPl00SkateCount) + 1) & 0xFF;
    pl.set(kPl00SkateCount, n);
    if (n >= kSkateStartCount && pl.get(kPl00SkateBlocked) == 0) return enter(pl, kStSkate);
    return 0;
  }
  pl.set(kPl00SkateCount, 0);
  return 0;
}

// A side jump in the air toward the one turn mask held.
uint32_t Pl00_try_air_side_jump(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t t1 = pl.get(kPl00BtnTurn1), t3 = pl.get(kPl00BtnTurn3);
  uint32_t v = pl.get(kPl00Held) & (t1 | t3);
  uint32_t side;
  if (v == t1) side = 0;
  else if (v == t3) side = 1;
  else return 0;
  return enter(pl, kStSideJump, side << 8);
}

// A side jump on a jump press, toward the one side group held (else a
// random side).
uint32_t Pl00_try_side_jump(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (!(pl.get(kPl00Pressed) & pl.get(kPl00BtnJump))) return 0;
  uint32_t held = pl.get(kPl00Held);
  uint32_t l = held & (pl.get(kPl00BtnSide1) | pl.get(kPl00BtnTurn1));
  uint32_t r = held & (pl.get(kPl00BtnSide3) | pl.get(kPl00BtnTurn3));
  uint32_t side;
  if ((l != 0) != (r != 0)) side = l == 0 ? 1 : 0;
  else side = (rand(m) & 1) ? 0 : 1;
  pl.set(kPl00State, kStSideJump);
  pl.set(kPl00SubParam, side << 8);
  pl.set(kPl00FaceCells, 0);
  return 1;
}

// A quick turn while the quick-turn mask is held.
uint32_t Pl00_try_quick_turn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  return (pl.get(kPl00Held) & pl.get(kPl00BtnQuickTurn)) ? enter(pl, kStQuickTurn) : 0;
}

// The control routine of standing: aim, examine, skating, fire, jump,
// walking, dashes, side steps and turning, in that order of preference.
uint32_t Pl00_control_step(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t pressed = pl.get(kPl00Pressed);
  const uint32_t held = pl.get(kPl00Held);
  if (Pl00_try_aim_mode(m, w) || Pl00_examine_search(m, w)) {
    pl.set(kPl00SkateCount, 0);
    return 0;
  }
  const uint32_t dirs = pl.get(kPl00BtnForward) | pl.get(kPl00BtnBack) | pl.get(kPl00BtnSide1) |
                        pl.get(kPl00BtnSide3);
  if (pressed & dirs) pl.set(kPl00Param, 0);
  const uint32_t others = pl.get(kPl00BtnJump) | pl.get(kPl00BtnFireB) | pl.get(kPl00BtnFireA) |
                          pl.get(kPl00BtnTurn1) | pl.get(kPl00BtnTurn3) | dirs;
  if (!(held & others) && !(pl.get(kPl00FireLatch) & 3)) {
    Pl00_try_skate(m, w);
    return 0;
  }
  pl.set(kPl00SkateCount, 0);
  if (Pl00_shot_blocks_moves(m, w) == 0) {
    Pl00_fire_request(m, w, 0);
    if (Pl00_try_jump(m, w)) return 0;
    if (Pl00_fire_hold_blocks_walk(m, w) == 0 && Pl00_shot_chain_ready(m, w) == 1 &&
        pl.get(kPl00Param) == 0) {
      uint32_t p = pl.get(kPl00Param);
      if (Pl00_try_walk_forward(m, w) || Pl00_try_walk_side1(m, w, p) ||
          Pl00_try_walk_side3(m, w, p) || Pl00_try_walk_back(m, w, p))
        return 0;
    }
    if (pl.get(kPl00Shot) < kShotRunning && pl.get(kPl00FollowUp) == 0) {
      if (Pl00_try_dash_forward(m, w) || Pl00_try_side_step(m, w, pl.get(kPl00Param)) ||
          Pl00_try_dash_back(m, w, pl.get(kPl00Param)))
        return 0;
    }
  }
  if (Pl00_shot_blocks_turn(m, w) == 0) Pl00_try_turn(m, w);
  Pl00_try_skate(m, w);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_control,
    PORT_HOOK_BODY(0x8003F5D8, Pl00_control_step),
    PORT_FN(0x800402C4, Pl00_try_dash_forward),
    PORT_FN(0x8004030C, Pl00_try_dash_back),
    PORT_FN(0x80040380, Pl00_try_walk_forward),
    PORT_FN(0x800403D4, Pl00_try_walk_side1),
    PORT_FN(0x80040468, Pl00_try_walk_side3),
    PORT_FN(0x800404FC, Pl00_try_walk_back),
    PORT_FN(0x80040574, Pl00_try_skate),
    PORT_FN(0x800405F4, Pl00_try_turn),
    PORT_FN(0x80040630, Pl00_try_side_step),
    PORT_FN(0x800406A8, Pl00_try_jump),
    PORT_FN(0x800406DC, Pl00_try_walk_jump),
    PORT_FN(0x80040710, Pl00_try_air_side_jump),
    PORT_FN(0x80040764, Pl00_try_side_jump),
    PORT_FN(0x80040AEC, Pl00_try_aim_mode),
    PORT_FN(0x80040B34, Pl00_try_quick_turn))

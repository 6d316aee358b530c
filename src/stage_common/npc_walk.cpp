// The talking character's moving behaviours: 0 standing, 1 shuttle walk,
// 2 loop walk, 3 area wander. Each sub-state routine runs from its
// behaviour's table by +10 and comes back to its choice (sub-state 1) after
// every action.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/npc.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjSubState;

// Behaviour 1's walking values.
constexpr field<int16_t> kShuttleLeg{860};         // 0 outward, 1 homeward
constexpr field<int16_t> kShuttleLeft{862};        // frames left on the leg
constexpr field<int16_t> kShuttleLength{870};      // leg length in frames
// Behaviour 2's.
constexpr field<int16_t> kLoopStraight{860};       // 0 the home straight, 1 the far one
constexpr field<int16_t> kLoopOnCurve{862};
constexpr field<int16_t> kLoopLeft{864};           // frames left on the straight
constexpr field<int16_t> kLoopReversed{866};       // 1: the loop is run the other way
constexpr field<int16_t> kLoopTurnTarget{868};
constexpr field<int16_t> kLoopLength{870};
// Behaviour 3's.
constexpr field<int16_t> kWanderHalfWidth{860};    // along x
constexpr field<int16_t> kWanderHalfDepth{862};    // along z
constexpr field<int16_t> kWanderStoppedSub{864};   // sub-state when the player stopped it
constexpr field<int16_t> kWanderStoppedAnim{866};
constexpr field<int16_t> kWanderAfterTurn{870};    // sub-state after the turn

constexpr uint32_t kFramesPerLegUnit = 8;
constexpr uint32_t kUnitsPerWanderStep = 16;
constexpr int32_t kWalkTurnRate = 64;
constexpr int32_t kBlockedWait = 60;
constexpr int32_t kLookWait = 20;
constexpr int32_t kGestureWait = 70;
constexpr int32_t kPoseGestureWait = 120;
constexpr int32_t kTurnAboutRate = 100;
constexpr int32_t kMinLegBeforeTurnAbout = 5;
constexpr int32_t kClampExtraTime = 10;
constexpr int32_t kCircleTurn = 128;
constexpr uint32_t kPoseAnim = 9;  // class 73's second gesture
constexpr uint32_t kWanderRowBytes = 16;

// Sub-states the routines move to.
constexpr uint32_t kSubChoose = 1;

// Choices of the choice tables.
constexpr uint32_t kChooseGoOn = 0;
constexpr uint32_t kChoosePause = 1;
constexpr uint32_t kChooseTurnAbout = 2;  // loop walk
constexpr uint32_t kChooseCircle = 2;     // area wander

void set_sub(guest_rec w, uint32_t sub) { w.set(kObjSubState, sub); }
void flip(guest_rec w, field<int16_t> f) { w.set(f, uint32_t(1 - w.get(f))); }

// The heading along the next leg: home heading homeward, its reverse outward.
uint32_t leg_heading(guest_rec w) {
  return w.get(kShuttleLeg) == 1 ? uint32_t(w.get(kNpcHomeHeading))
                                 : npc_reverse(w.get(kNpcHomeHeading));
}

// Stops for the player: wait 60 frames in the idle animation in `sub`.
void stop_for_player(module_instance* m, uint32_t work, uint32_t sub) {
  guest_rec w{m, work};
  w.set(kNpcTimer, kBlockedWait);
  w.set(kNpcAnim, npc_idle_anim(m, work));
  set_sub(w, sub);
}

// A walking frame whose leg goes on: a new choice when the action timer
// ends, else a stop (sub-state `stop`) for the player ahead; true for the
// stop.
bool choose_or_stop(module_instance* m, uint32_t work, uint32_t stop) {
  if (npc_wait_ends(m, work)) {
    set_sub(guest_rec{m, work}, kSubChoose);
    return false;
  }
  if (!npc_player_ahead(m, work)) return false;
  stop_for_player(m, work, stop);
  return true;
}

}  // namespace

// ---- behaviour 0, standing ----------------------------------------------------

// Idle animation, then a wait from the timer row the placement picks.
uint32_t Npc_idle_setup(module_instance* m, const npc_idle_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kNpcAnim, npc_idle_anim(m, work));
  w.set(kNpcTimer, npc_pick(m, c.timers + 16 * (w.get(kNpcParamA) & 3)));
  set_sub(w, kSubChoose);
  return 0;
}

// After the wait, the gesture (class 73 holds it at least 120 frames).
uint32_t Npc_idle_gesture_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!npc_wait_ends(m, work)) return 0;
  guest_rec w{m, work};
  const uint32_t cls = npc_class(m, work);
  w.set(kNpcTimer, cls == kClassPoseTalk ? kPoseGestureWait : 1);
  w.set(kNpcAnim, npc_gesture_anim(m, cls));
  set_sub(w, 2);
  return 0;
}

// Once any gesture time has run and the animation has ended: back to the
// idle set-up, or class 73's second gesture.
uint32_t Npc_idle_gesture_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kNpcTimer) != 0 && !npc_wait_ends(m, work)) return 0;
  if (!npc_anim_ended(m, work)) return 0;
  if (npc_class(m, work) == kClassPoseTalk) {
    w.set(kNpcAnim, kPoseAnim);
    set_sub(w, 3);
  } else {
    set_sub(w, 0);
  }
  return 0;
}

// Class 73's second gesture to its end, then the idle set-up.
uint32_t Npc_idle_anim_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (npc_anim_ended(m, work)) set_sub(guest_rec{m, work}, 0);
  return 0;
}

// ---- behaviour 1, shuttle walk ------------------------------------------------

// The outward leg first, +14 x 8 frames long, at the walk speed.
uint32_t Npc_shuttle_setup(module_instance* m, const npc_choice_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kShuttleLeg, 0);
  const uint32_t length = w.get(kNpcParamA) * kFramesPerLegUnit;
  w.set(kShuttleLength, length);
  w.set(kShuttleLeft, length);
  w.set(kNpcVSpeed, 0);
  w.set(kNpcSideSpeed, 0);
  w.set(kNpcSpeed, npc_walk_speed(m, c.walk_speeds, work));
  set_sub(w, kSubChoose);
  return 0;
}

// Walk on, pause, or turn (about or to look) from the placement's choice
// row; a turn at the very start of a leg only sets the timer.
uint32_t Npc_shuttle_choose(module_instance* m, const npc_choice_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t e = npc_pick(m, c.choices + (w.get(kNpcPlacement) & kPlaceShuttleRow));
  uint32_t timers = c.go_timers;
  if (e == kChooseGoOn) {
    w.set(kNpcAnim, npc_walk_anim(m, work));
    w.set(kNpcSpeed, npc_walk_speed(m, c.walk_speeds, work));
    set_sub(w, 2);
  } else if (e == kChoosePause) {
    w.set(kNpcAnim, npc_idle_anim(m, work));
    timers = c.pause_timers;
    set_sub(w, 3);
  } else if (w.get(kShuttleLeft) != w.get(kShuttleLength)) {
    w.set(kNpcAnim, npc_walk_anim(m, work));
    w.set(kNpcTargetHeading, leg_heading(w));
    timers = c.turn_timers;
    set_sub(w, e + 2);
  }
  w.set(kNpcTimer, npc_pick(m, timers));
  return 0;
}

// A walking frame: the step first, then the leg's end (a look toward the
// placement's heading for this end), else the action timer, else a stop
// for the player ahead.
uint32_t Npc_shuttle_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  npc_step(m, work);
  const int32_t left = w.get(kShuttleLeft);
  w.set(kShuttleLeft, uint32_t(left - 1));
  if (left == 1) {
    const uint32_t look = w.get(kNpcParamB);
    w.set(kNpcTargetHeading, 256 * (w.get(kShuttleLeg) == 1 ? look & 0xF : look >> 4));
    set_sub(w, 5);
  } else {
    choose_or_stop(m, work, 9);
  }
  return 0;
}

// A pause: the timer, then a new choice.
uint32_t Npc_wait_then_choose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (npc_wait_ends(m, work)) set_sub(guest_rec{m, work}, kSubChoose);
  return 0;
}

// Turns about mid-leg; the new leg is as long as the part already walked.
uint32_t Npc_shuttle_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_turn_to(m, work, w.get(kNpcTargetHeading), kWalkTurnRate)) return 0;
  set_sub(w, kSubChoose);
  flip(w, kShuttleLeg);
  w.set(kShuttleLeft, uint32_t(w.get(kShuttleLength) - w.get(kShuttleLeft)));
  return 0;
}

// At a leg's end: turns to look, then waits 20 frames idle.
uint32_t Npc_shuttle_turn_look(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_turn_to(m, work, w.get(kNpcTargetHeading), kWalkTurnRate)) return 0;
  w.set(kNpcTimer, kLookWait);
  w.set(kNpcAnim, npc_idle_anim(m, work));
  set_sub(w, 6);
  return 0;
}

// After the look: the gesture for 70 frames.
uint32_t Npc_shuttle_gesture_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!npc_wait_ends(m, work)) return 0;
  guest_rec w{m, work};
  w.set(kNpcAnim, npc_gesture_anim(m, npc_class(m, work)));
  w.set(kNpcTimer, kGestureWait);
  set_sub(w, 7);
  return 0;
}

// The gesture ends in the idle animation; when its time is over the figure
// turns along the next leg (class 73 first plays its second gesture).
uint32_t Npc_shuttle_gesture_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool pose = npc_class(m, work) == kClassPoseTalk;
  if (npc_anim_ended(m, work) && !pose) w.set(kNpcAnim, npc_idle_anim(m, work));
  if (!npc_wait_ends(m, work)) return 0;
  if (pose) {
    set_sub(w, 10);
    w.set(kNpcAnim, kPoseAnim);
  } else {
    w.set(kNpcAnim, npc_walk_anim(m, work));
    set_sub(w, 8);
  }
  w.set(kShuttleLeft, uint32_t(w.get(kShuttleLength)));
  w.set(kNpcTargetHeading, leg_heading(w));
  return 0;
}

// Turns along the next leg; back home the figure is put exactly on its home
// point and heading.
uint32_t Npc_shuttle_turn_leg(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_turn_to(m, work, w.get(kNpcTargetHeading), kWalkTurnRate)) return 0;
  set_sub(w, kSubChoose);
  if (w.get(kShuttleLeg) == 1) npc_put_home(m, work, uint32_t(w.get(kNpcHomeHeading)));
  flip(w, kShuttleLeg);
  return 0;
}

// Stopped by the player: when the wait ends with the player still there,
// the figure turns about once it has walked more than 5 frames of the leg,
// else waits again; with the player gone it chooses again.
uint32_t Npc_shuttle_blocked(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!npc_wait_ends(m, work)) return 0;
  guest_rec w{m, work};
  if (!npc_player_ahead(m, work)) {
    set_sub(w, kSubChoose);
  } else if (w.get(kShuttleLeft) < w.get(kShuttleLength) - kMinLegBeforeTurnAbout) {
    set_sub(w, 4);
    w.set(kNpcAnim, npc_walk_anim(m, work));
    w.set(kNpcTargetHeading, npc_reverse(w.get(kObjHeading)));
  } else {
    w.set(kNpcTimer, kBlockedWait);
  }
  return 0;
}

// Class 73's second gesture to its end, then the turn along the next leg.
uint32_t Npc_shuttle_anim9_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!npc_anim_ended(m, work)) return 0;
  guest_rec w{m, work};
  set_sub(w, 8);
  w.set(kNpcAnim, npc_walk_anim(m, work));
  return 0;
}

// ---- behaviour 2, loop walk ---------------------------------------------------

// Forward on the home straight, +14 x 8 frames per straight.
uint32_t Npc_loop_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kLoopReversed, 0);
  w.set(kLoopStraight, 0);
  w.set(kLoopOnCurve, 0);
  w.set(kNpcVSpeed, 0);
  w.set(kNpcSideSpeed, 0);
  const uint32_t length = w.get(kNpcParamA) * kFramesPerLegUnit;
  w.set(kLoopLength, length);
  w.set(kLoopLeft, length);
  set_sub(w, kSubChoose);
  return 0;
}

// Turn about, pause or go on (walking or running) along the straight or
// curve it is on; then the timer of that choice.
uint32_t Npc_loop_choose(module_instance* m, const npc_choice_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = npc_pick(m, c.choices);
  uint32_t timers = c.go_timers;
  if (d == kChooseTurnAbout) {
    w.set(kNpcAnim, npc_walk_anim(m, work));
    set_sub(w, 5);
    w.set(kLoopTurnTarget, npc_reverse(w.get(kObjHeading)));
    timers = c.turn_timers;
  } else if (d == kChoosePause) {
    w.set(kNpcAnim, npc_idle_anim(m, work));
    set_sub(w, 4);
    timers = c.pause_timers;
  } else if (d == kChooseGoOn) {
    set_sub(w, w.get(kLoopOnCurve) == 0 ? 2 : 3);
    if (w.get(kNpcPlacement) & kPlaceRun) {
      w.set(kNpcAnim, kAnimRun);
      w.set(kNpcSpeed, npc_run_speed(npc_class(m, work)));
    } else {
      w.set(kNpcSpeed, npc_walk_speed(m, c.walk_speeds, work));
      w.set(kNpcAnim, npc_walk_anim(m, work));
    }
  }
  w.set(kNpcTimer, npc_pick(m, timers));
  return 0;
}

// A frame on a straight: on the home point at the home straight's start
// (forward) or end (reversed), the step, then the straight's end (the
// curve's half turn is aimed), else the timer, else a stop for the player.
uint32_t Npc_loop_straight(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool home_straight = w.get(kLoopStraight) == 0;
  if (home_straight && w.get(kLoopReversed) == 0 && w.get(kLoopLeft) == w.get(kLoopLength))
    npc_put_home(m, work, uint32_t(w.get(kNpcHomeHeading)));
  if (home_straight && w.get(kLoopReversed) == 1 && w.get(kLoopLeft) == 1)
    npc_put_home(m, work, npc_reverse(w.get(kNpcHomeHeading)));
  npc_step(m, work);
  const int32_t left = w.get(kLoopLeft);
  w.set(kLoopLeft, uint32_t(left - 1));
  if (left == 1) {
    flip(w, kLoopOnCurve);
    w.set(kNpcTargetHeading, npc_reverse(w.get(kObjHeading)));
    set_sub(w, kSubChoose);
  } else {
    choose_or_stop(m, work, 6);
  }
  return 0;
}

// A frame on a half circle: turns by up to +15 (the other way when the loop
// is reversed) and steps. A finished half circle leads onto the next
// straight; a timer that ends still turns and steps; a stop for the player
// does neither.
uint32_t Npc_loop_curve(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t e = npc_half(func_80031D5C(m, uint32_t(w.get(kNpcTargetHeading)),
                                           uint32_t(w.get(kObjHeading)), w.get(kNpcParamB)));
  const int32_t size = e < 0 ? -e : e;
  const int32_t turn = w.get(kLoopReversed) == 0 ? size : -size;
  if (e == 0) {
    w.set(kLoopLeft, uint32_t(w.get(kLoopLength)));
    flip(w, kLoopStraight);
    flip(w, kLoopOnCurve);
    set_sub(w, kSubChoose);
  } else if (choose_or_stop(m, work, 6)) {
    return 0;
  }
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + turn) & 0xFFF);
  npc_step(m, work);
  return 0;
}

// Turns about on the spot at the rate the timer field holds, then runs the
// loop the other way; mid-curve the straight it came from is the next one.
uint32_t Npc_loop_turn_around(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_turn_to(m, work, w.get(kLoopTurnTarget), w.get(kNpcTimer))) return 0;
  if (w.get(kLoopOnCurve) == 1) flip(w, kLoopStraight);
  set_sub(w, kSubChoose);
  flip(w, kLoopReversed);
  w.set(kLoopLeft, uint32_t(w.get(kLoopLength) - w.get(kLoopLeft) + 1));
  return 0;
}

// Stopped by the player: when the wait ends with the player still there, a
// turn about at rate 100; with the player gone, a new choice.
uint32_t Npc_loop_blocked(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!npc_wait_ends(m, work)) return 0;
  guest_rec w{m, work};
  if (npc_player_ahead(m, work)) {
    w.set(kNpcTimer, kTurnAboutRate);
    w.set(kNpcAnim, npc_walk_anim(m, work));
    set_sub(w, 5);
    w.set(kLoopTurnTarget, npc_reverse(w.get(kObjHeading)));
  } else {
    set_sub(w, kSubChoose);
  }
  return 0;
}

// ---- behaviour 3, area wander -------------------------------------------------

// The rectangle: +14 x 16 either side of home along x, +15 x 16 along z.
uint32_t Npc_wander_setup(module_instance* m, const npc_wander_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kNpcVSpeed, 0);
  w.set(kNpcSideSpeed, 0);
  w.set(kNpcSpeed, npc_walk_speed(m, c.walk_speeds, work));
  w.set(kWanderHalfWidth, w.get(kNpcParamA) * kUnitsPerWanderStep);
  w.set(kWanderHalfDepth, w.get(kNpcParamB) * kUnitsPerWanderStep);
  set_sub(w, kSubChoose);
  return 0;
}

// Circle run (only in the rectangle's inner half), pause, a new heading, or
// a walk or run; then a timer.
uint32_t Npc_wander_choose(module_instance* m, const npc_wander_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t row = npc_class(m, work) == kClassSlowRunner ? kWanderRowBytes : 0;
  const uint32_t choice = npc_pick(m, c.choices + row);
  if (choice == kChooseCircle) {
    const int32_t half_w = w.get(kWanderHalfWidth), half_d = w.get(kWanderHalfDepth);
    const uint32_t dx = uint16_t(w.get(kapu::kObjPosX) + half_w / 2 - w.get(kNpcHomeX));
    const uint32_t dz = uint16_t(w.get(kapu::kObjPosZ) + half_d / 2 - w.get(kNpcHomeZ));
    if (dx < uint16_t(half_w) && dz < uint16_t(half_d)) {
      w.set(kNpcAnim, kAnimRun);
      w.set(kNpcSpeed, npc_walk_speed(m, c.walk_speeds, work));
      set_sub(w, 4);
    }
  } else if (choice == kChoosePause) {
    w.set(kNpcAnim, npc_idle_anim(m, work));
    set_sub(w, 3);
  } else if (choice >= 3) {
    w.set(kNpcTargetHeading, rand(m) & 0xFFF);
    w.set(kWanderAfterTurn, 1);
    w.set(kNpcAnim, npc_walk_anim(m, work));
    set_sub(w, choice + 2);
  } else {
    if (!(w.get(kNpcPlacement) & kPlaceRun) && npc_pick(m, c.walk_or_run + row) == 0) {
      w.set(kNpcAnim, npc_walk_anim(m, work));
      w.set(kNpcSpeed, npc_walk_speed(m, c.walk_speeds, work));
    } else {
      w.set(kNpcAnim, kAnimRun);
      w.set(kNpcSpeed, npc_run_speed(npc_class(m, work)));
    }
    set_sub(w, 2);
  }
  w.set(kNpcTimer, npc_pick(m, c.timers));
  return 0;
}

// A walking frame inside the rectangle: a stop for the player, else the
// step, a clamp at each edge crossed (a turn away with 10 more frames),
// whole-unit 16.16 words and the timer.
uint32_t Npc_wander_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (npc_player_ahead(m, work)) {
    if (npc_class(m, work) == kClassSlowRunner) {
      w.set(kWanderStoppedSub, w.get(kObjSubState));
      w.set(kWanderStoppedAnim, w.get(kNpcAnim));
      set_sub(w, 6);
    } else {
      set_sub(w, kSubChoose);
    }
    return 0;
  }
  npc_step(m, work);
  const int32_t home_x = w.get(kNpcHomeX), home_z = w.get(kNpcHomeZ);
  const int32_t half_w = w.get(kWanderHalfWidth), half_d = w.get(kWanderHalfDepth);
  int32_t x = w.get(kapu::kObjPosX), z = w.get(kapu::kObjPosZ);
  bool clamped = true;
  if (x > home_x + half_w) x = home_x + half_w;
  else if (x < home_x - half_w) x = home_x - half_w;
  else clamped = false;
  if (clamped) {
    set_sub(w, 5);
    w.set(kapu::kObjPosX, uint32_t(x));
    w.set(kWanderAfterTurn, 2);
    w.set(kNpcTargetHeading, uint32_t(4096 - w.get(kObjHeading)));
    w.set(kNpcTimer, uint32_t(w.get(kNpcTimer) + kClampExtraTime));
  }
  clamped = true;
  if (z > home_z + half_d) z = home_z + half_d;
  else if (z < home_z - half_d) z = home_z - half_d;
  else clamped = false;
  if (clamped) {
    set_sub(w, 5);
    w.set(kapu::kObjPosZ, uint32_t(z));
    w.set(kWanderAfterTurn, 2);
    w.set(kNpcTargetHeading, uint32_t(2048 - w.get(kObjHeading)) & 0xFFF);
    w.set(kNpcTimer, uint32_t(w.get(kNpcTimer) + kClampExtraTime));
  }
  // The fractions are dropped every frame.
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  if (npc_wait_ends(m, work)) set_sub(w, kSubChoose);
  return 0;
}

// Runs in small circles (a full circle every 32 frames) until its timer
// ends; the player ahead makes it turn about.
uint32_t Npc_wander_circle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (npc_player_ahead(m, work)) {
    w.set(kWanderStoppedSub, w.get(kObjSubState));
    w.set(kWanderStoppedAnim, w.get(kNpcAnim));
    set_sub(w, 6);
    w.set(kNpcAnim, npc_idle_anim(m, work));
    return 0;
  }
  if (npc_wait_ends(m, work)) set_sub(w, kSubChoose);
  npc_step(m, work);
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kCircleTurn) & 0xFFF);
  return 0;
}

// Turns to the target heading, then takes the sub-state kept for after it.
uint32_t Npc_wander_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (npc_turn_to(m, work, w.get(kNpcTargetHeading), kWalkTurnRate))
    set_sub(w, uint32_t(w.get(kWanderAfterTurn)));
  return 0;
}

// Stopped by the player: turn about, then choose again.
uint32_t Npc_wander_blocked(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kNpcTargetHeading, npc_reverse(w.get(kObjHeading)));
  w.set(kWanderAfterTurn, 1);
  w.set(kNpcAnim, npc_walk_anim(m, work));
  set_sub(w, 5);
  return 0;
}

}  // namespace stage_common

/*
 * Runs four movement patterns of a townsperson as step machines, one call doing one frame's work.
 * All state lives in the work, and a routine moves on by writing kNpcSubState. A start step fills
 * the behaviour's fields; the decide steps then draw a choice from the copy's random tables and
 * set animation, speed and a frame count in kNpcStepFrames. Walking, waiting and turning steps run
 * until a count or an angle is used up, then mostly return to the decide step. Idle has no decide
 * step and restarts from step 0. The walking steps also ask the overlay's nearness test and break
 * off when it answers.
 */
#include "src/stage_common/town/npc_town_moves.h"

#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjClass;
using kapu::kObjHeading;

// The behaviours' work fields.
constexpr field<int16_t> kLegDirection{860};  // pacing, shuttle: 0 outbound, 1 homebound
constexpr field<int16_t> kLegLeft{862};       // pacing: frames left; shuttle: U-turn due
constexpr field<int16_t> kShuttleLegLeft{864};
constexpr field<int16_t> kShuttleSense{866};  // 0 the heading grows on the arcs, 1 it shrinks
constexpr field<int16_t> kShuttleAboutTarget{868};
constexpr field<int16_t> kLegFrames{870};      // pacing, shuttle: leg length
// The wander fields lie on the same offsets as the pacing and shuttle fields, so a value here has
// meaning only for the behaviour that is running, and its own steps must write it before reading
// it.
constexpr field<int16_t> kWanderHalfWidth{860};
constexpr field<int16_t> kWanderHalfDepth{862};
constexpr field<int16_t> kWanderNextStep{870};  // after the turn of step 5
constexpr field<int16_t> kWanderStoppedStep{864};  // the step the player stopped it in
constexpr field<int16_t> kWanderStoppedAnim{866};  // and its animation then
constexpr field<int16_t> kHomeX{852};
constexpr field<int16_t> kHomeY{854};
constexpr field<uint8_t> kAnimControl = kapu::kObjAnimControl;
constexpr uint32_t kAnimEndBit = 0x80;

constexpr uint32_t kClass42 = 42;
constexpr uint32_t kClass73 = 73;
constexpr uint32_t kGestureEnd = 9;  // class 73's second gesture
constexpr uint32_t kRunAnim = npc_town_class::kRunAnim;

constexpr uint32_t kRandColumn = 15;
constexpr uint32_t kRowBytes = 16;
constexpr uint32_t kLegUnit = 8;      // frames per unit of +14
constexpr uint32_t kWanderUnit = 16;  // world units per unit of +14, +15
constexpr uint32_t kLookUnit = 256;   // heading per sixteenth of a turn
// At this rate a half turn of 2048 takes 32 frames.
constexpr uint32_t kTurnRate = 64;
constexpr uint32_t kTurnMask = 0xFFF;
constexpr uint32_t kHalfTurn = 0x800;
constexpr int32_t kFullTurn = 4096;
constexpr int32_t kAhead = 64;
constexpr int32_t kAheadHalf = 100;
constexpr uint32_t kBlockedWait = 60;
constexpr uint32_t kBlockedShuttleRate = 100;
constexpr int32_t kBlockedEarly = 5;
constexpr uint32_t kIdleGestureWait73 = 120;
constexpr uint32_t kLookWait = 20;
constexpr uint32_t kLookGesture = 70;
constexpr uint32_t kEdgeWait = 10;
constexpr uint32_t kCircleStep = 128;

// Step numbers.
constexpr uint32_t kStepDecide = 1;

void go(guest_rec w, uint32_t s) { w.set(kNpcSubState, s); }
npc_town_class cls(guest_rec w) { return npc_town_class{w.get(kObjClass)}; }
uint32_t walk_speed(module_instance* m, uint32_t speeds, guest_rec w) {
  return port::load_u8(m, speeds + w.get(kObjClass));
}
// Picks one of the 16 bytes of a row, so a choice is made likelier by repeating it in the row.
// Each call uses up one random number, which makes the order and number of draws part of the
// behaviour.
uint32_t draw(module_instance* m, uint32_t table) {
  return port::load_u8(m, table + (rand(m) & kRandColumn));
}
// Flipping bit 11 of a 12-bit heading is the same as adding a half turn: 512 becomes 2560, and
// 2560 becomes 512.
uint32_t reversed(int32_t heading) { return (uint32_t(heading) & kTurnMask) ^ kHalfTurn; }
// The mask keeps the heading in 0..4095 for negative steps too: 10 turned by -64 gives 4042.
void turn_by(guest_rec w, int32_t d) {
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + uint32_t(d)) & kTurnMask);
}
// The difference target - heading, wrapped and limited to the rate.
int32_t turn_toward(module_instance* m, guest_rec w, int32_t target, uint32_t rate) {
  // Callers take 0 as arrival and test it before they turn, so a turning step ends on the frame
  // after its last real turn.
  return int32_t(func_80031D5C(m, uint32_t(target), uint32_t(w.get(kObjHeading)), rate));
}
void move(module_instance* m, guest_rec w) {
  func_8002FEA4(m, w.addr, uint32_t(w.get(kNpcSpeed)), 0, 0);
}
bool player_ahead(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  return call_address(m, c.player_near, work, uint32_t(kAhead), uint32_t(kAheadHalf)) != 0;
}
// Back on the home point: the 8 bytes at +20 and the 16.16 position.
void snap_home(module_instance* m, guest_rec w) {
  // Both forms of the position have to be written. If the 16.16 one kept its old value, the two
  // would disagree about where the person stands.
  copy8(m, w.at(kNpcHome), w.at(kapu::kObjPos));
  w.set(kapu::kObjPos16X, uint32_t(w.get(kHomeX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kHomeY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kNpcHomeZ)) << 16);
}
// Works as a toggle only while the field holds 0 or 1.
int32_t flip(guest_rec w, field<int16_t> f) { return 1 - w.get(f); }

}  // namespace

bool npc_town_count_down(module_instance* m, uint32_t work, field<int16_t> counter) {
  guest_rec w{m, work};
  // The test is on the value before the decrement: a count of 3 answers false, false, true and is
  // left at 0.
  const int32_t v = w.get(counter);
  w.set(counter, uint32_t(v - 1));
  return v == 1;
}

bool npc_town_anim_ended(module_instance* m, uint32_t work) {
  return (guest_rec{m, work}.get(kAnimControl) & kAnimEndBit) != 0;
}

// ---- idle -------------------------------------------------------------------------------

// The townsperson stands for a random wait.
uint32_t Npc_town_idle_start(module_instance* m, const npc_idle_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjAnimNumber, cls(w).stand_anim());
  // The low two bits of the parameter pick the row, so 6 selects row 2, at byte offset 32.
  const uint32_t row = (w.get(kNpcParam1) & 3) * kRowBytes;
  w.set(kNpcStepFrames, draw(m, c.waits + row));
  go(w, 1);
  return 0;
}

// The townsperson's wait counts down, then a gesture.
uint32_t Npc_town_idle_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_town_count_down(m, work, kNpcStepFrames)) return 0;
  // The count is the least time the gesture lasts. With 1 it runs out on the first gesture frame,
  // leaving the animation's end to decide alone.
  w.set(kNpcStepFrames, w.get(kObjClass) == kClass73 ? kIdleGestureWait73 : 1);
  w.set(kObjAnimNumber, cls(w).gesture_anim(m));
  go(w, 2);
  return 0;
}

// The townsperson gestures.
uint32_t Npc_town_idle_gesture(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The test for 0 stops a finished count from being taken down again and wrapping while the
  // animation is still playing.
  if (w.get(kNpcStepFrames) != 0 && !npc_town_count_down(m, work, kNpcStepFrames)) return 0;
  if (!npc_town_anim_ended(m, work)) return 0;
  if (w.get(kObjClass) == kClass73) {
    w.set(kObjAnimNumber, kGestureEnd);
    go(w, 3);
  } else {
    go(w, 0);
  }
  return 0;
}

// The gesture ends.
uint32_t Npc_town_idle_gesture_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (npc_town_anim_ended(m, work)) go(guest_rec{m, work}, 0);
  return 0;
}

// The townsperson waits out its count.
uint32_t Npc_town_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (npc_town_count_down(m, work, kNpcStepFrames)) go(guest_rec{m, work}, kStepDecide);
  return 0;
}

// ---- pacing --------------------------------------------------------------------------------

// The townsperson starts pacing its leg.
uint32_t Npc_town_pace_start(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kLegDirection, 0);
  // A parameter of 5 gives a leg of 40 frames. Leg length is time, not distance, so the ground
  // covered also depends on the walk speed.
  const uint32_t leg = w.get(kNpcParam1) * kLegUnit;
  w.set(kLegFrames, leg);
  w.set(kLegLeft, leg);
  w.set(kNpcVerticalWord, 0);
  w.set(kNpcSpeed, walk_speed(m, c.walk_speeds, w));
  go(w, 1);
  return 0;
}

// The tables: choices, frames walking on, frames standing, frames after a
// turn back.
uint32_t Npc_town_pace_decide(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // These two flag bits are worth 0x10 and 0x20, so the masked value 0, 16, 32 or 48 is already
  // the byte offset of a 16-byte row.
  const uint32_t row = w.get(kNpcPlaceFlags) & (kNpcFlagFarActivation | kNpcFlagNoGround);
  const uint32_t v = draw(m, c.choices + row);
  uint32_t frames = c.first;
  bool stays = false;
  if (v == 0) {
    w.set(kObjAnimNumber, cls(w).walk_anim());
    w.set(kNpcSpeed, walk_speed(m, c.walk_speeds, w));
  } else if (v == 1) {
    w.set(kObjAnimNumber, cls(w).stand_anim());
    frames = c.second;
  } else if (w.get(kLegLeft) == w.get(kLegFrames)) {
    stays = true;  // the leg has not begun: no turning back
  } else {
    w.set(kObjAnimNumber, cls(w).walk_anim());
    // Turning back on the homebound leg means facing outward again, which is the home heading; on
    // the outbound leg it is the opposite.
    w.set(kNpcTurnTarget, w.get(kLegDirection) == 1 ? uint32_t(w.get(kNpcHomeHeading))
                                                     : reversed(w.get(kNpcHomeHeading)));
    frames = c.third;
  }
  // Drawn even when the person stays in this step; the value is then replaced by the next frame's
  // draw.
  w.set(kNpcStepFrames, draw(m, frames));
  // Choice 0 leads to step 2, the walk; 1 to step 3, the plain wait; 2 to step 4, the turn back.
  if (!stays) go(w, v + 2);
  return 0;
}

// The townsperson walks its leg.
uint32_t Npc_town_pace_walk(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  move(m, w);
  // The leg's end is tested before the step count and the player, so it wins when they fall on the
  // same frame. kLegLeft is then 0 until the look's end refills it.
  if (npc_town_count_down(m, work, kLegLeft)) {
    const uint32_t looks = w.get(kNpcParam2);
    // The high four bits give the look heading at the far end, the low four the one at home. With
    // 0x4C the person looks to 1024 at the far end and to 3072 at home.
    w.set(kNpcTurnTarget, kLookUnit * (w.get(kLegDirection) == 1 ? (looks & 15) : (looks >> 4)));
    go(w, 5);
    return 0;
  }
  if (npc_town_count_down(m, work, kNpcStepFrames)) {
    go(w, kStepDecide);
  } else if (player_ahead(m, c, work)) {
    w.set(kNpcStepFrames, kBlockedWait);
    w.set(kObjAnimNumber, cls(w).stand_anim());
    go(w, 9);
  }
  return 0;
}

// The townsperson turns back at the end of its leg.
uint32_t Npc_town_pace_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = turn_toward(m, w, w.get(kNpcTurnTarget), kTurnRate);
  if (d == 0) {
    go(w, kStepDecide);
    w.set(kLegDirection, uint32_t(flip(w, kLegDirection)));
    // The frames already walked become the frames still to walk: 30 left of 40 means 10 walked, so
    // 10 lead back. Both ways into this step require a leg that has begun, which keeps the result
    // from being 0, a count that would wrap.
    w.set(kLegLeft, uint32_t(w.get(kLegFrames) - w.get(kLegLeft)));
  }
  turn_by(w, d);
  return 0;
}

// The townsperson turns to look.
uint32_t Npc_town_pace_turn_look(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = turn_toward(m, w, w.get(kNpcTurnTarget), kTurnRate);
  if (d == 0) {
    w.set(kNpcStepFrames, kLookWait);
    w.set(kObjAnimNumber, cls(w).stand_anim());
    go(w, 6);
  }
  turn_by(w, d);
  return 0;
}

// The townsperson looks about, then gestures.
uint32_t Npc_town_pace_look_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_town_count_down(m, work, kNpcStepFrames)) return 0;
  w.set(kObjAnimNumber, cls(w).gesture_anim(m));
  w.set(kNpcStepFrames, kLookGesture);
  go(w, 7);
  return 0;
}

// The look ends and the next leg is set up.
uint32_t Npc_town_pace_look_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool class73 = w.get(kObjClass) == kClass73;
  // The gesture may end before the 70 frames do; the person then stands for the rest of the count.
  // Class 73 is left in its gesture because a closing one follows.
  if (npc_town_anim_ended(m, work) && !class73) w.set(kObjAnimNumber, cls(w).stand_anim());
  if (!npc_town_count_down(m, work, kNpcStepFrames)) return 0;
  if (class73) {
    w.set(kObjAnimNumber, kGestureEnd);
    go(w, 10);
  } else {
    w.set(kObjAnimNumber, cls(w).walk_anim());
    go(w, 8);
  }
  w.set(kLegLeft, uint32_t(w.get(kLegFrames)));
  // The direction still names the leg just finished, as it is flipped only after the turn. A 1
  // therefore means the person is at home and must face outward.
  w.set(kNpcTurnTarget, w.get(kLegDirection) == 1 ? uint32_t(w.get(kNpcHomeHeading))
                                                   : reversed(w.get(kNpcHomeHeading)));
  return 0;
}

// The townsperson turns onto its next leg.
uint32_t Npc_town_pace_turn_leg(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = turn_toward(m, w, w.get(kNpcTurnTarget), kTurnRate);
  turn_by(w, d);
  if (d != 0) return 0;
  go(w, kStepDecide);
  if (w.get(kLegDirection) == 1) {
    // Home again and facing outward: the walking drift is removed here only.
    snap_home(m, w);
    w.set(kObjHeading, uint32_t(w.get(kNpcHomeHeading)));
  }
  // Must come after the test above, which needs the direction of the finished leg.
  w.set(kLegDirection, uint32_t(flip(w, kLegDirection)));
  return 0;
}

// The townsperson waits while the player blocks its way.
uint32_t Npc_town_pace_blocked(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_town_count_down(m, work, kNpcStepFrames)) return 0;
  if (!player_ahead(m, c, work)) {
    go(w, kStepDecide);
  } else if (w.get(kLegLeft) < w.get(kLegFrames) - kBlockedEarly) {
    // With a leg of 40 frames the person turns back when 34 or fewer are left; with 35 to 40 left
    // it waits another 60 frames. The turn back step then reverses the leg count and direction.
    go(w, 4);
    w.set(kObjAnimNumber, cls(w).walk_anim());
    w.set(kNpcTurnTarget, reversed(w.get(kObjHeading)));
  } else {
    w.set(kNpcStepFrames, kBlockedWait);  // too early in the leg: wait again
  }
  return 0;
}

// The gesture ends and the townsperson walks on.
uint32_t Npc_town_pace_gesture_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_town_anim_ended(m, work)) return 0;
  // The leg count and turn target were already set when the look ended, so only the turn remains.
  go(w, 8);
  w.set(kObjAnimNumber, cls(w).walk_anim());
  return 0;
}

// ---- shuttle -------------------------------------------------------------------------------

// The townsperson starts shuttling.
uint32_t Npc_town_shuttle_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kShuttleSense, 0);
  w.set(kLegDirection, 0);
  // Here the field is a flag: 0 sends the decide step to the straight walk, 1 to the U-turn arc.
  w.set(kLegLeft, 0);
  w.set(kNpcVerticalWord, 0);
  const uint32_t leg = w.get(kNpcParam1) * kLegUnit;
  w.set(kLegFrames, leg);
  w.set(kShuttleLegLeft, leg);
  go(w, 1);
  return 0;
}

// The tables: choices, frames going on, frames standing, turn rates.
uint32_t Npc_town_shuttle_decide(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t v = draw(m, c.choices);
  uint32_t frames = c.first;
  if (v == 2) {
    w.set(kObjAnimNumber, cls(w).walk_anim());
    go(w, 5);
    // Kept apart from kNpcTurnTarget because the person may turn about in the middle of an arc,
    // and the arc still needs its own target afterwards.
    w.set(kShuttleAboutTarget, reversed(w.get(kObjHeading)));
    frames = c.third;
  } else if (v == 1) {
    w.set(kObjAnimNumber, cls(w).stand_anim());
    go(w, 4);
    frames = c.second;
  } else if (v == 0) {
    // A pause or a block does not lose the person's place: the flag tells whether to resume the
    // straight or the arc.
    go(w, w.get(kLegLeft) == 0 ? 2 : 3);
    if (w.get(kNpcPlaceFlags) & kNpcFlagRuns) {
      w.set(kObjAnimNumber, kRunAnim);
      w.set(kNpcSpeed, cls(w).run_speed());
    } else {
      w.set(kNpcSpeed, walk_speed(m, c.walk_speeds, w));
      w.set(kObjAnimNumber, cls(w).walk_anim());
    }
  }
  // After choice 2 the value drawn is a turn rate, not a time; the turn about step reads it from
  // the same field.
  w.set(kNpcStepFrames, draw(m, frames));
  return 0;
}

// The townsperson walks its leg straight.
uint32_t Npc_town_shuttle_walk(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Drift is removed once a lap, on the line through home. In sense 0 the leg starts at home, so
  // the snap comes with the full count; in sense 1 it ends there, so it comes with the last frame
  // and the reversed heading.
  if (w.get(kLegDirection) == 0) {
    if (w.get(kShuttleSense) == 0 && w.get(kShuttleLegLeft) == w.get(kLegFrames)) {
      w.set(kObjHeading, uint32_t(w.get(kNpcHomeHeading)));
      snap_home(m, w);
    } else if (w.get(kShuttleSense) == 1 && w.get(kShuttleLegLeft) == 1) {
      snap_home(m, w);
      w.set(kObjHeading, reversed(w.get(kNpcHomeHeading)));
    }
  }
  move(m, w);
  if (npc_town_count_down(m, work, kShuttleLegLeft)) {
    // Marks the arc as due before deciding, so the person may pause or turn about here and still
    // take the arc later.
    w.set(kLegLeft, uint32_t(flip(w, kLegLeft)));
    w.set(kNpcTurnTarget, reversed(w.get(kObjHeading)));
    go(w, kStepDecide);
    return 0;
  }
  if (npc_town_count_down(m, work, kNpcStepFrames)) {
    go(w, kStepDecide);
  } else if (player_ahead(m, c, work)) {
    w.set(kNpcStepFrames, kBlockedWait);
    w.set(kObjAnimNumber, cls(w).stand_anim());
    go(w, 6);
  }
  return 0;
}

// The townsperson walks its U-turn arc.
uint32_t Npc_town_shuttle_uturn(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The placement parameter is the turn rate and so sets the arc's width: at 32 a frame, a half
  // turn takes 64 frames.
  const int32_t e = turn_toward(m, w, w.get(kNpcTurnTarget), w.get(kNpcParam2));
  int32_t t = 0;
  if (e == 0) {
    w.set(kShuttleLegLeft, uint32_t(w.get(kLegFrames)));
    w.set(kLegDirection, uint32_t(flip(w, kLegDirection)));
    w.set(kLegLeft, uint32_t(flip(w, kLegLeft)));
    go(w, kStepDecide);
  } else {
    const bool grows = w.get(kShuttleSense) == 0;
    // QUIRK: the arc keeps its sense and goes the long way about.
    t = (grows ? e > 0 : e < 0) ? e : -e;
    // When the count ends, the person still turns and moves this frame; when the player is ahead
    // it does neither.
    if (npc_town_count_down(m, work, kNpcStepFrames)) {
      go(w, kStepDecide);
    } else if (player_ahead(m, c, work)) {
      w.set(kNpcStepFrames, kBlockedWait);
      w.set(kObjAnimNumber, cls(w).stand_anim());
      go(w, 6);
      return 0;
    }
  }
  turn_by(w, t);
  move(m, w);
  return 0;
}

// The townsperson turns about.
uint32_t Npc_town_shuttle_turn_about(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = turn_toward(m, w, w.get(kShuttleAboutTarget), uint32_t(w.get(kNpcStepFrames)));
  if (d == 0) {
    // On an arc the flip cancels the one made when the arc ends, so the person returns to the line
    // it had just left. On a straight it stays on its line and only the sense changes.
    if (w.get(kLegLeft) == 1) w.set(kLegDirection, uint32_t(flip(w, kLegDirection)));
    go(w, kStepDecide);
    w.set(kShuttleSense, uint32_t(flip(w, kShuttleSense)));
    // The added 1 keeps the count in 1..leg on a straight: 30 left of 40 gives 11, ten frames back
    // to the start and one that begins there. On an arc the value does not matter, as the arc's
    // end sets a full leg.
    w.set(kShuttleLegLeft, uint32_t(w.get(kLegFrames) - w.get(kShuttleLegLeft) + 1));
  }
  turn_by(w, d);
  return 0;
}

// The townsperson waits while the player blocks its way, then turns about.
uint32_t Npc_town_shuttle_blocked(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!npc_town_count_down(m, work, kNpcStepFrames)) return 0;
  if (player_ahead(m, c, work)) {
    // Serves as the turn rate of step 5, which takes no draw from the tables on this path.
    w.set(kNpcStepFrames, kBlockedShuttleRate);
    w.set(kObjAnimNumber, cls(w).walk_anim());
    go(w, 5);
    w.set(kShuttleAboutTarget, reversed(w.get(kObjHeading)));
  } else {
    go(w, kStepDecide);
  }
  return 0;
}

// ---- wander ------------------------------------------------------------------------------

// The townsperson starts wandering in its area.
uint32_t Npc_town_wander_start(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kNpcVerticalWord, 0);
  w.set(kNpcSpeed, walk_speed(m, c.walk_speeds, w));
  // A parameter of 10 lets the person go 160 units to either side of home.
  w.set(kWanderHalfWidth, w.get(kNpcParam1) * kWanderUnit);
  w.set(kWanderHalfDepth, w.get(kNpcParam2) * kWanderUnit);
  go(w, 1);
  return 0;
}

// The tables: choices and walk-or-run (32 bytes each, row 1 for class 42),
// then the frames.
uint32_t Npc_town_wander_decide(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t row = w.get(kObjClass) == kClass42 ? kRowBytes : 0;
  const uint32_t v = draw(m, c.choices + row);
  if (v == 2) {
    const uint32_t width = uint16_t(w.get(kWanderHalfWidth));
    const uint32_t depth = uint16_t(w.get(kWanderHalfDepth));
    const uint32_t ix = uint16_t(w.get(kapu::kObjPosX) + (width >> 1) - w.get(kHomeX));
    const uint32_t iz = uint16_t(w.get(kapu::kObjPosZ) + (depth >> 1) - w.get(kNpcHomeZ));
    // One unsigned comparison covers both sides. With a half width of 160 and home at 1000, x from
    // 920 to 1079 passes; 919 gives -1, which becomes 65535 and fails. Outside, the person stays
    // in this step and draws again next frame.
    if (ix < width && iz < depth) {  // in the inner half only
      w.set(kObjAnimNumber, kRunAnim);
      w.set(kNpcSpeed, walk_speed(m, c.walk_speeds, w));
      go(w, 4);
    }
  } else if (v == 1) {
    w.set(kObjAnimNumber, cls(w).stand_anim());
    go(w, 3);
  } else if (v == 0) {
    // The second draw is made only when the run flag is clear, so a person that always runs uses
    // one random number less.
    if (!(w.get(kNpcPlaceFlags) & kNpcFlagRuns) && draw(m, c.first + row) == 0) {
      w.set(kObjAnimNumber, cls(w).walk_anim());
      w.set(kNpcSpeed, walk_speed(m, c.walk_speeds, w));
    } else {
      w.set(kObjAnimNumber, kRunAnim);
      w.set(kNpcSpeed, cls(w).run_speed());
    }
    go(w, 2);
  } else {
    w.set(kNpcTurnTarget, rand(m) & kTurnMask);
    w.set(kWanderNextStep, 1);
    w.set(kObjAnimNumber, cls(w).walk_anim());
    // Choice 3 leads to step 5, the turn, which comes back to this step through kWanderNextStep.
    go(w, v + 2);
  }
  w.set(kNpcStepFrames, draw(m, c.second));
  return 0;
}

// The townsperson wanders, bouncing off the area's edges.
uint32_t Npc_town_wander_walk(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Tested before moving, so a stopped person does not advance on this frame.
  if (player_ahead(m, c, work)) {
    if (w.get(kObjClass) == kClass42) {
      // Class 42 keeps the step and animation it was stopped in.
      w.set(kWanderStoppedStep, w.get(kNpcSubState));
      w.set(kWanderStoppedAnim, w.get(kObjAnimNumber));
      go(w, 6);
    } else {
      // Other classes just draw a new choice on the next frame.
      go(w, kStepDecide);
    }
    return 0;
  }
  move(m, w);
  const int32_t hx = w.get(kHomeX), hz = w.get(kNpcHomeZ);
  const int32_t width = w.get(kWanderHalfWidth), depth = w.get(kWanderHalfDepth);
  int32_t x = w.get(kapu::kObjPosX);
  int32_t z = w.get(kapu::kObjPosZ);
  if (x > hx + width || x < hx - width) {
    x = x > hx + width ? hx + width : hx - width;
    go(w, 5);
    w.set(kapu::kObjPosX, uint32_t(x));
    // After the turn the walk resumes directly, without a new choice, on what is left of the
    // count.
    w.set(kWanderNextStep, 2);
    // QUIRK: the mirror is not masked (4096 for heading 0).
    w.set(kNpcTurnTarget, uint32_t(kFullTurn - w.get(kObjHeading)));
    // Besides lengthening the walk, this keeps a running count above 1, so the test at the end
    // cannot replace the turn just chosen with a new decision.
    w.set(kNpcStepFrames, uint32_t(w.get(kNpcStepFrames) + kEdgeWait));
  }
  int32_t count = w.get(kNpcStepFrames);
  if (z > hz + depth || z < hz - depth) {
    z = z > hz + depth ? hz + depth : hz - depth;
    go(w, 5);
    w.set(kapu::kObjPosZ, uint32_t(z));
    w.set(kWanderNextStep, 2);
    // A heading of 512 mirrors to 1536 here and to 3584 at an x edge. In a corner both blocks run:
    // both coordinates are limited, 20 frames are added, and this target replaces the one for x.
    w.set(kNpcTurnTarget, uint32_t(int32_t(kHalfTurn) - w.get(kObjHeading)) & kTurnMask);
    count += kEdgeWait;
  }
  // Rewritten on every frame from the whole coordinates, so the limits reach the 16.16 position as
  // well and its fraction is dropped.
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kNpcStepFrames, uint32_t(count - 1));
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  if (int16_t(count) == 1) go(w, kStepDecide);
  return 0;
}

// The townsperson circles, stopping when the player is ahead.
uint32_t Npc_town_wander_circle(module_instance* m, const npc_walk_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (player_ahead(m, c, work)) {
    // The circle keeps the step and animation it was stopped in.
    w.set(kWanderStoppedStep, w.get(kNpcSubState));
    w.set(kWanderStoppedAnim, w.get(kObjAnimNumber));
    go(w, 6);
    w.set(kObjAnimNumber, cls(w).stand_anim());
    return 0;
  }
  // The move and turn below still happen on the last frame. At 128 a frame a full circle takes 32
  // frames, and the count may end it at any heading.
  if (npc_town_count_down(m, work, kNpcStepFrames)) go(w, kStepDecide);
  move(m, w);
  turn_by(w, kCircleStep);
  return 0;
}

// The townsperson turns to its heading, then goes on.
uint32_t Npc_town_wander_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = turn_toward(m, w, w.get(kNpcTurnTarget), kTurnRate);
  // The next step is 1 after a random turn or a block, and 2 after an edge; it must be set before
  // step 5 is entered.
  if (d == 0) go(w, uint32_t(w.get(kWanderNextStep)));
  turn_by(w, d);
  return 0;
}

// The townsperson turns about when blocked.
uint32_t Npc_town_wander_blocked(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kNpcTurnTarget, reversed(w.get(kObjHeading)));
  w.set(kWanderNextStep, 1);
  w.set(kObjAnimNumber, cls(w).walk_anim());
  go(w, 5);
  return 0;
}

}  // namespace stage_common

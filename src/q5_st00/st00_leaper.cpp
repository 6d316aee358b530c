/*
 * Runs four behaviours of the ruin leaper, each call advancing a work by one frame. The sub-state
 * field picks the step, and sub-state 0 sets up the animation, counters and speeds that later
 * calls read back from the work. Movement goes through move, then a collision and ground step, and
 * a step that changes the height too much is undone. A behaviour ends by raising kRuinFinished in
 * the flags or by handing over with ruin_enter. The counter fields are shared, so each behaviour
 * sets those it uses before counting them.
 */
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_leaper.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_giant.h"

namespace q5_st00 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;

constexpr field<int16_t> kLeapSpeedStep{76};
constexpr field<uint8_t> kFrameParam = kapu::kObjAnimEvent;  // the chase's step, sixteenths

constexpr uint32_t kSensorResult = kRuinInRange;  // 0x0010
// Drops bits 0x01, 0x10 and 0x20 and keeps the rest of the 16-bit flags.
constexpr uint32_t kChaseEndMask = 0xFFCE;         // sensor test and result cleared
constexpr uint32_t kWalls = 0xF00;
constexpr uint32_t kLanded = 0x1000;
constexpr int32_t kLargestStep = 32;
constexpr uint32_t kHalfTurn = 0x800;

// Wander.
constexpr uint32_t kAnimWander = 1;
constexpr int16_t kWanderSpeed = 48, kWanderSpeedStep = 4;
// The counters act on passing below zero. The first pulse lasts 25 frames, speeds 48 to 144, and
// the second 26 frames, 48 to 148, which together fill the 51 frames.
constexpr int16_t kWanderFrames = 50, kPulseFirst = 24, kPulse = 25;
// Chase.
constexpr uint32_t kAnimChase = 2;
constexpr int16_t kChaseSpeed = 256, kChaseSpeedStep = 16;
constexpr int16_t kChaseFirst = 11, kChaseEvery = 12;
constexpr uint32_t kChaseTurn = 48;
// Compared with a squared distance: 353 passes (124609), 354 does not (125316).
constexpr uint32_t kLeapRange = 124999;  // squared
// Angles count 4096 to the full turn, so 64 is about 5.6 degrees, 1024 is 90 and 2048 is a half
// turn.
constexpr uint32_t kLeapCone = 64, kSeenCone = 1024, kWholeCone = 2048;
// Wary.
constexpr uint32_t kAnimCrouch = 7, kAnimLook = 12, kAnimGo = 2;
// The back-off counts 11 down to 0: nine steps back while the count is above 2, then three frames
// standing still.
constexpr int16_t kBackOff = 12, kStandFrom = 2, kLookFirst = 5, kWalkOn = 13;
constexpr int32_t kBack = -80, kWaryWalk = 51;
// Leap attack.
constexpr uint32_t kAnimAim = 8, kAnimJump = 9, kAnimLand = 10;
constexpr int16_t kCrouch = 8, kAim = 10, kFlightStart = -3, kLanding = 10;
constexpr int32_t kJumpForward = 1600, kJumpUp = -1440, kFlight = 880, kLandSlide = 160;
constexpr uint32_t kSoundJump = 186;

// Widened through uint16_t so that a set bit 15 does not spread into the upper half when masks are
// applied.
uint32_t flags(guest_rec w) { return uint16_t(w.get(kLeapFlags)); }
void set_flags(guest_rec w, uint32_t f) { w.set(kLeapFlags, int16_t(f)); }
void keep_anim(guest_rec w) { w.set(kObjAnimNumber, w.get(kObjAnimPrev)); }
// Flipping bit 0x800 adds or subtracts half a turn and stays in range: 0x200 becomes 0xA00 and the
// reverse.
void turn_about(guest_rec w) {
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) & port::kAngleMask) ^ kHalfTurn));
}
// Returns the value after the change, so a counter set to n first reads below zero on count n + 1.
int16_t count(guest_rec w, field<int16_t> f, int32_t by = -1) {
  const int16_t t = int16_t(w.get(f) + by);
  w.set(f, t);
  return t;
}
void move(module_instance* m, uint32_t work, int32_t forward, int32_t vertical = 0) {
  func_8002FEA4(m, work, uint32_t(forward), uint32_t(vertical), 0);
}
// Y grows downwards: a positive result is a drop, a negative one a rise.
int32_t height_change(guest_rec w) { return w.get(kapu::kObjPosY) - w.get(kapu::kObjPrevPosY); }

// The collision step and the ground under the work; after a wall the
// position goes back and the work turns about (`wall_turn`). Returns the
// height change and the contacts.
int32_t follow_ground(module_instance* m, uint32_t work, bool wall_turn, uint32_t* contacts = nullptr) {
  // The height change is read after the wall restore. Read before it, a wall met together with a
  // tall rise would make the caller turn the work a second time, back to the heading that hit the
  // wall.
  guest_rec w{m, work};
  const uint32_t r = func_8004B414(m, work);
  const int32_t y = int32_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, int16_t(y));
  // The 16.16 copy must be kept in step with the whole-number Y; its fraction becomes zero. The
  // shift is done unsigned because y may be negative.
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  if (wall_turn && (r & kWalls)) {
    restore_frame_start(m, work);
    turn_about(w);
  }
  if (contacts) *contacts = r;
  return height_change(w);
}
// A step without wall turns that is undone when it meets a step of more
// than 32 either way.
void careful_step(module_instance* m, uint32_t work, int32_t forward) {
  move(m, work, forward);
  const int32_t dy = follow_ground(m, work, false);
  // A change of exactly 32 is kept, 33 is undone. This is what holds the wary and attack steps
  // back at a ledge.
  if (dy > kLargestStep || dy < -kLargestStep) restore_frame_start(m, work);
}

bool player_within(module_instance* m, uint32_t work, uint32_t cone, uint32_t seen) {
  // Pairs `cone` with the work's heading and `seen` with the player's facing.
  return func_80031DCC(m, work + kapu::kObjPos16, uint32_t(guest_rec{m, work}.get(kObjHeading)),
                       cone, player_pos16(), port::load_u16(m, kapu::kPl0Facing), seen) != 0;
}

}  // namespace

// Behaviour 1: 51 frames of walking with a turn step, the speed pulsing
// from 48 up by 4 a frame; a drop hops off the ledge, a rise turns about.
uint32_t Ruin_leaper_wander(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, kAnimWander);
    w.set(kObjSubState, 1);
    w.set(kLeapSpeedStep, kWanderSpeedStep);
    w.set(kLeapForward, kWanderSpeed);
    w.set(kLeapPower, 0);
    w.set(kLeapTimer, kWanderFrames);
    // kLeapLandings serves here as the pulse counter; the wary behaviour uses the same field to
    // count glances.
    w.set(kLeapLandings, kPulseFirst);
    set_flags(w, flags(w) & ~kLeapChecking);
  } else if (sub_state == 1 && count(w, kLeapLandings) < 0) {
    w.set(kLeapForward, kWanderSpeed);
    w.set(kLeapLandings, kPulse);
  }
  w.set(kObjHeading,
        int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(w.get(kRuinTurnStep))) & port::kAngleMask));
  // Moves before the speed grows, so the first frame goes at 48 and the second at 52.
  move(m, work, w.get(kLeapForward));
  w.set(kLeapForward, int16_t(w.get(kLeapForward) + w.get(kLeapSpeedStep)));
  const int32_t dy = follow_ground(m, work, true);
  if (dy > kLargestStep) {
    ruin_enter(w, kLeapAirborne);
    restore_frame_start(m, work);
    // Leaves before the wander timer is counted, so a drop does not also raise kRuinFinished.
    return 0;
  }
  if (dy < -kLargestStep) {
    restore_frame_start(m, work);
    turn_about(w);
  }
  if (count(w, kLeapTimer) < 0) set_flags(w, flags(w) | kRuinFinished);
  return 0;
}

// Behaviour 2: runs at the player by its animation's steps while the
// sensor reports the player; leaps when close ahead and seen.
uint32_t Ruin_leaper_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjAnimNumber, kAnimChase);
    w.set(kObjSubState, 1);
    w.set(kLeapSpeedStep, kChaseSpeedStep);
    w.set(kLeapForward, kChaseSpeed);
    w.set(kLeapPower, 0);
    w.set(kLeapTimer, kChaseFirst);
  } else if (sub_state == 1 && count(w, kLeapTimer) < 0) {
    w.set(kLeapTimer, kChaseEvery);
    w.set(kLeapForward, kChaseSpeed);
  }
  const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                           uint32_t(w.get(kObjHeading)), kChaseTurn));
  // The sum is masked so that a turn across zero wraps: 0x010 less 0x030 gives 0xFE0.
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(d)) & port::kAngleMask));
  move(m, work, w.get(kFrameParam));
  w.set(kLeapForward, int16_t(w.get(kLeapForward) + w.get(kLeapSpeedStep)));
  const int32_t dy = follow_ground(m, work, true);
  if (dy > kLargestStep) {
    ruin_enter(w, kLeapAirborne);
    restore_frame_start(m, work);
    // Puts kObjAnimPrev back over the number, which also discards kAnimChase if sub-state 0 set it
    // in this same call.
    keep_anim(w);
    return 0;
  }
  if (dy < -kLargestStep) {
    restore_frame_start(m, work);
    turn_about(w);
  }
  // Tested ahead of the sensor check below, so a leap wins when the sensor result clears in the
  // same frame. The distance comparison comes first and spares the cone test when the player is
  // far.
  if (w.get(kWorkPlayerDist) <= kLeapRange && player_within(m, work, kLeapCone, kSeenCone)) {
    ruin_enter(w, kLeapAttack);
    keep_anim(w);
    return 0;
  }
  // QUIRK: the chase ends on a clear result even while the sensor test is
  // off, which leaves the result as it was.
  if (!(flags(w) & kSensorResult)) set_flags(w, (flags(w) & kChaseEndMask) | kRuinFinished);
  return 0;
}

// Behaviour 3: backs off, stands, looks about a number of glances (fewer
// with the player ahead, none more once the sensor reports it), then walks
// on a little.
uint32_t Ruin_leaper_wary(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t random = w.get(kLeapRandom);
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kAnimCrouch);
      w.set(kObjSubState, 1);
      w.set(kLeapPower, 0);
      w.set(kLeapTimer, kBackOff);
      func_80036470(m, work + kLeapTargetRecord);
      [[fallthrough]];
    case 1: {
      const int16_t t = count(w, kLeapTimer);
      if (t >= 0) {
        if (t > kStandFrom) careful_step(m, work, kBack);
        return 0;
      }
      w.set(kObjSubState, 2);
      w.set(kLeapTimer, kLookFirst);
      // Checking starts only after the back-off, in time for sub-state 3 to read the sensor
      // result.
      set_flags(w, flags(w) | kLeapChecking);
      w.set(kObjAnimNumber, kAnimLook + (random & 1));
      [[fallthrough]];
    }
    case 2:
      if (count(w, kLeapTimer) >= 0) return 0;
      w.set(kObjSubState, 3);
      // 12 or 13 becomes 14 or 15, the pair that the exclusive-or in sub-state 3 swaps between.
      w.set(kObjAnimNumber, w.get(kObjAnimNumber) + kAnimGo);
      // Gives 8 to 15, but the fall-through counts it once in this call, leaving 7 to 14 like the
      // later glances. With random 5 the timer is 13, and the glance count is 2 with the player
      // ahead, otherwise 8.
      w.set(kLeapTimer, int16_t((random & 7) | 8));
      w.set(kLeapLandings, int16_t(player_within(m, work, kSeenCone, kWholeCone)
                                       ? (random & 3) + 1
                                       : (random & 7) + 3));
      [[fallthrough]];
    case 3:
      if (count(w, kLeapTimer) >= 0) {
        // Zero lets the current glance run out; the next count gives -1 and moves on to the walk.
        if (flags(w) & kSensorResult) w.set(kLeapLandings, 0);
        return 0;
      }
      if (count(w, kLeapLandings) >= 0) {
        w.set(kObjAnimNumber, w.get(kObjAnimNumber) ^ 1);
        w.set(kLeapTimer, int16_t((random & 7) + 7));
        return 0;
      }
      w.set(kObjSubState, 4);
      // The fall-through takes the first step in this call, so 13 gives 14 steps.
      w.set(kLeapTimer, kWalkOn);
      w.set(kObjAnimNumber, w.get(kObjAnimNumber) + kAnimGo);
      [[fallthrough]];
    case 4:
      careful_step(m, work, kWaryWalk);
      if (count(w, kLeapTimer) < 0) set_flags(w, flags(w) | kRuinFinished);
      return 0;
    default:
      return 0;
  }
}

// Behaviour 5: crouches back, aims, jumps with the class's attack power
// and flies (rising 16, then 4, then falling faster each frame) until it
// lands; a body hit on the player bounces it back.
uint32_t Ruin_leaper_leap_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Read ahead of the switch, so a hit in sub-states 1 to 4 removes the power in that same call.
  const bool reached = (w.get(kLeapHitWord) & kHitReachedPlayer) != 0;
  if (reached) w.set(kLeapPower, 0);
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kAnimCrouch);
      w.set(kObjSubState, 1);
      // Set after the clearing above, so the attack starts with its power even if the hit word
      // still shows a contact.
      w.set(kLeapPower, guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowContactPower));
      set_flags(w, flags(w) & ~kLeapChecking);
      w.set(kLeapTimer, kCrouch);
      careful_step(m, work, kBack);
      return 0;
    case 1:
      if (count(w, kLeapTimer) < 0) {
        w.set(kObjAnimNumber, kAnimAim);
        w.set(kObjSubState, 2);
        w.set(kLeapTimer, kAim);
      } else {
        careful_step(m, work, kBack);
      }
      return 0;
    case 2:
      if (count(w, kLeapTimer) < 0) {
        w.set(kLeapTimer, kFlightStart);
        w.set(kObjAnimNumber, kAnimJump);
        w.set(kObjSubState, 3);
        move(m, work, kJumpForward, kJumpUp);
        // The contacts are not looked at here, so touching the ground at take-off cannot count as
        // landing.
        func_8004B414(m, work);
        Sound_call2(m, kSoundJump, work + kapu::kObjPos);
      }
      return 0;
    case 3: {
      const int32_t n = count(w, kLeapTimer, 1);
      // Adds 4 * n * |n|: from -3 the count gives n = -2, -1, 0, 1, 2, 3 and height changes of
      // -16, -4, 0, 4, 16, 36.
      const int32_t y = w.get(kapu::kObjPosY) + 4 * n * (n < 0 ? -n : n);
      w.set(kapu::kObjPosY, int16_t(y));
      w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
      move(m, work, kFlight);
      const uint32_t r = func_8004B414(m, work);
      if (r & kWalls) w.set(kLeapForward, 0);
      if (r & kLanded) {
        w.set(kLeapTimer, kLanding);
        w.set(kObjAnimNumber, kAnimLand);
        w.set(kObjSubState, 4);
        w.set(kLeapPower, 0);
      }
      // Comes after the landing block so that, when both happen in one frame, the hand-over to the
      // airborne behaviour is the last to act.
      if (reached) {
        ruin_enter(w, kLeapAirborne);
        w.set(kLeapPower, 0);
        turn_about(w);
      }
      return 0;
    }
    case 4:
      careful_step(m, work, kLandSlide);
      // Tests for zero, not below it, so the slide lasts exactly ten frames.
      if (count(w, kLeapTimer) == 0) set_flags(w, flags(w) | kRuinFinished);
      return 0;
    default:
      return 0;
  }
}

}  // namespace q5_st00

using namespace q5_st00;

// Ties each behaviour to its address in the game's module; all four share the same module-and-work
// signature.
PORT_GAME_FILE(st00_leaper,
    PORT_FN(0x80104E64, Ruin_leaper_wander),
    PORT_FN(0x801050E8, Ruin_leaper_chase),
    PORT_FN(0x801053B8, Ruin_leaper_wary),
    PORT_FN(0x80105974, Ruin_leaper_leap_attack))

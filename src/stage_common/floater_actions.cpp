// The floater's actions: its wander (tipping forward, turning, moving and
// reacting to the player in sight), its return to level flight and the blast
// it leaves when struck.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/floater.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr int32_t kPitchStep = 32;
constexpr int32_t kPitchTipped = 192;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kTurnStep = 64;
constexpr uint32_t kTurnChance = 14;  // (rand & 14) >= 10: a turn
constexpr uint32_t kTurnAbove = 10;

constexpr uint32_t kFaceLimit = 128;
constexpr int32_t kRockLow = 64;
constexpr int32_t kRockHigh = 384;
constexpr int32_t kRockRate = 32;
constexpr uint32_t kAheadCone = 1024;   // a quarter turn either side
constexpr uint32_t kPlayerCone = 2048;  // always passes
constexpr uint32_t kHopReach = 40000;   // 200 squared
constexpr uint32_t kGiveUpFar = 250000; // 500 squared
constexpr int32_t kRestAfter = 30;


// The struck floater's extra effect: the common blast, subtype 0.
constexpr uint32_t kEffectSubtype = 0;
constexpr int32_t kTumbleSpin = 512;

void enter(guest_rec w, uint32_t behaviour) {
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubState, 0);
}

void rest_for(guest_rec w, int32_t frames) {
  enter(w, kFloaterRest);
  w.set(kFloaterRestTimer, uint32_t(frames));
}

// Back toward pitch 0 by 32 the shorter way.
void level_pitch(guest_rec w) {
  const int32_t p = w.get(kFloaterPitch);
  if (p == 0) return;
  const int32_t next = p < kHalfTurn ? p - kPitchStep : p + kPitchStep;
  w.set(kFloaterPitch, uint32_t(next) & port::kAngleMask);
}

void turn(guest_rec w, int32_t by) {
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + by) & port::kAngleMask);
}

void fall_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  floater_move(m, work);
  w.set(kFloaterVertical, uint32_t(w.get(kFloaterVertical) + w.get(kFloaterGravity)));
}

}  // namespace

// Wander, first frames: tips forward by 32 a frame up to 192, then the
// wander proper.
uint32_t Floater_pitch_in(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFloaterPitch) == kPitchTipped) w.set(kObjSubState, w.get(kObjSubState) + 1);
  else w.set(kFloaterPitch, uint32_t(w.get(kFloaterPitch) + kPitchStep));
  return 0;
}

// Wander: a contact ends the frame; the timer's end picks again; else a
// turn in three of eight frames, the move and the sight reaction.
uint32_t Floater_wander(module_instance* m, const floater_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Floater_contact(m, work) != 0) return 0;
  const int32_t t = w.get(kFloaterWanderTimer) - 1;
  w.set(kFloaterWanderTimer, uint32_t(t));
  if (int16_t(t) == 0) {
    Floater_action_pick(m, c, work);
    return 0;
  }
  if ((rand(m) & kTurnChance) >= kTurnAbove)
    turn(w, w.get(kFloaterTurnSide) != 0 ? kTurnStep : -kTurnStep);
  floater_move(m, work);
  Floater_notice_check(m, work);
  return 0;
}

// Turn back toward the target heading by 64 a frame, levelling the pitch;
// reached, the next action.
uint32_t Floater_turn_back(module_instance* m, const floater_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjHeading) == w.get(kFloaterTurnTarget)) {
    Floater_action_pick(m, c, work);
    return 0;
  }
  level_pitch(w);
  turn(w, w.get(kFloaterTurnTarget) < w.get(kapu::kObjHeading) ? -kTurnStep : kTurnStep);
  return 0;
}

// Rest (behaviour 3) or rest and watch (2): the timer runs down, one frame
// more than its value; only the watch reacts to the sight check.
uint32_t Floater_rest(module_instance* m, const floater_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  level_pitch(w);
  const int32_t t = w.get(kFloaterRestTimer);
  if (t != 0) {
    w.set(kFloaterRestTimer, uint32_t(t - 1));
    if (w.get(kObjBehaviour) == kFloaterWatch) Floater_notice_check(m, work);
  }
  if (t == 0) Floater_action_pick(m, c, work);
  return 0;
}

// Chase, first frames: turns toward the player by up to 128 a frame
// without moving; facing him, the chase proper.
uint32_t Floater_face(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                          uint32_t(w.get(kapu::kObjHeading)), kFaceLimit));
  if (d != 0) turn(w, d);
  else w.set(kObjSubState, w.get(kObjSubState) + 1);
  return 0;
}

// Chase: rocks and runs straight on; hops at the player close ahead; gives
// up when the timer ends, or when the player is neither ahead nor near.
uint32_t Floater_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Floater_contact(m, work) != 0) return 0;
  const int32_t pitch = w.get(kFloaterPitch) + w.get(kFloaterPitchRate);
  w.set(kFloaterPitch, uint32_t(pitch));
  if (int16_t(pitch) == kRockLow) w.set(kFloaterPitchRate, uint32_t(kRockRate));
  if (int16_t(pitch) == kRockHigh) w.set(kFloaterPitchRate, uint32_t(-kRockRate));
  const int32_t t = w.get(kFloaterChaseTimer);
  if (t != 0) {
    w.set(kFloaterChaseTimer, uint32_t(t - 1));
    floater_move(m, work);
    const uint32_t ahead =
        func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), kAheadCone,
                      kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing), kPlayerCone);
    const uint32_t dist = w.get(kWorkPlayerDist);
    if (ahead != 0) {
      if (dist <= kHopReach) Floater_bounce(m, work);
      return 0;
    }
    if (dist < kGiveUpFar) return 0;
  }
  rest_for(w, kRestAfter);
  return 0;
}

namespace {

// The hop's common part: a wall stops the forward speed; airborne, it
// moves and falls; landed, a 30-frame rest.
void hop_flight(module_instance* m, uint32_t work, bool touch_turns) {
  guest_rec w{m, work};
  if (w.get(kFloaterContact) & kFloaterWallStop) w.set(kFloaterForward, 0);
  if (w.get(kWorkAirborne) != 0) {
    if (touch_turns && (w.get(kFloaterHitWord) & kAttackPlayerBody)) {
      w.set(kFloaterPower, 0);
      w.set(kObjSubState, w.get(kObjSubState) + 1);
      w.set(kapu::kObjHeading,
            (uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ uint32_t(kHalfTurn));
      return;
    }
    fall_step(m, work);
    return;
  }
  enter(w, kFloaterRest);
  if (touch_turns) w.set(kFloaterPower, 0);
  w.set(kFloaterRestTimer, uint32_t(kRestAfter));
}

}  // namespace

// Hop, until it touches the player: a touch takes the power off and turns
// it about, once.
uint32_t Floater_air_a(module_instance* m, uint32_t work) {
  fn_frame f(m);
  hop_flight(m, work, true);
  return 0;
}

// Hop, after the touch.
uint32_t Floater_air_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  hop_flight(m, work, false);
  return 0;
}

// Struck: tumbles away until it lands, 8 frames pass or a wall stops it,
// then bursts (an extra effect when the 72-byte pool has room) and is
// released.
uint32_t Floater_struck(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFloaterPitch, uint32_t(w.get(kFloaterPitch) + kTumbleSpin) & port::kAngleMask);
  const int32_t t = w.get(kFloaterTumbleTimer);
  w.set(kFloaterTumbleTimer, uint32_t(t - 1));
  if (w.get(kWorkAirborne) != 0 && t != 1 && (w.get(kFloaterContact) & kFloaterWallStop) == 0) {
    fall_step(m, work);
    return 0;
  }
  ruin_blast_at(m, kEffectSubtype, work + kapu::kObjPos);
  func_80047148(m, work, work + kapu::kObjPos);
  w.set(kObjSubState, 0);
  w.set(kObjStateBehaviour, kFloaterReleaseMode);
  return 0;
}

}  // namespace stage_common

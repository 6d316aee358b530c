// Steering of the player: turning the heading with the two turn buttons,
// walking sideways by the direction record of the quadrant, and the air
// control with its landing.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"

#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr int32_t kWalkSideSpeed = 320;
constexpr int32_t kWalkSideTurn = 64;   // the body leans into a side walk

constexpr int32_t kAirForwardStep = 40;
constexpr int32_t kAirForwardMax = 640;
constexpr int32_t kAirSideStep = 32;
constexpr int32_t kAirSideMax = 256;
constexpr uint32_t kAirTurnAccel = 4;
constexpr uint32_t kAirTurnMax = 32;

constexpr uint32_t kAnimLandStanding = 19;
constexpr uint32_t kAnimLandMoving = 22;

constexpr uint32_t kTurnResultPositive = 1;
constexpr uint32_t kTurnResultNegative = 2;

guest_rec dir_record(module_instance* m, uint32_t w, uint32_t quadrant) {
  return guest_rec{m, w + kPl00DirRecords + kPl00DirRecordBytes * uint32_t(sext16(quadrant))};
}

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

// Turns the heading while exactly one of the two turn buttons is held;
// otherwise the turn stops. Result 0 no turn, 1 or 2 the side turned to.
uint32_t Pl00_turn_by_pad(module_instance* m, uint32_t w, uint32_t accel, uint32_t max) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t positive = pl.get(kPl00BtnTurn3);
  if (Pl00_one_held(pl.get(kPl00Held), positive | pl.get(kPl00BtnTurn1)))
    return Pl00_turn_step(m, w, accel, max, positive);
  pl.set(kPl00TurnSpeed, 0);
  return 0;
}

// Speeds the turn up toward the side whose button is held (a reversal first
// stops the turn) and turns the heading by the new turn speed. Result 1
// toward the positive side, 2 toward the negative side.
uint32_t Pl00_turn_step(module_instance* m, uint32_t w, uint32_t accel, uint32_t max,
                        uint32_t positive) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const int32_t t = pl.get(kPl00TurnSpeed);
  const int32_t a = sext16(accel), top = sext16(max);
  int32_t speed = 0;
  uint32_t result;
  if (pl.get(kPl00Held) & positive) {
    if (t >= 0) {
      pl.set(kPl00TurnAccel, uint32_t(a));
      speed = min32(top, sext16(uint32_t(t + a)));
    }
    result = kTurnResultPositive;
  } else {
    if (t <= 0) {
      pl.set(kPl00TurnAccel, uint32_t(-a));
      speed = max32(-top, sext16(uint32_t(t - a)));
    }
    result = kTurnResultNegative;
  }
  pl.set(kPl00TurnSpeed, uint32_t(speed));
  pl.set(kPl00Heading, uint32_t(pl.get(kPl00Heading) + speed) & kAngleMask);
  return result;
}

// Walks in quadrant q: a side speed toward the one cross button held (the
// body leaning into it unless a turn button is held), then the move.
uint32_t Pl00_walk_move(module_instance* m, uint32_t w, uint32_t quadrant) {
  fn_frame f(m);
  guest_rec pl{m, w};
  guest_rec dir = dir_record(m, w, quadrant);
  const uint32_t held = pl.get(kPl00Held);
  const bool turning = (held & (pl.get(kPl00BtnTurn1) | pl.get(kPl00BtnTurn3))) != 0;
  int32_t side = 0;
  if (Pl00_one_held(held, dir.get(kDirCrossPair))) {
    const bool negative = (held & dir.get(kDirCrossNegative)) != 0;
    side = negative ? -kWalkSideSpeed : kWalkSideSpeed;
    if (!turning) pl.set(kPl00TurnSpeed, uint32_t(negative ? kWalkSideTurn : -kWalkSideTurn));
  }
  pl.set(kPl00SideSpeed, uint32_t(side));
  return Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, uint32_t(side));
}

// Steers the player in the air (forward and side speeds by the quadrant's
// direction record, turning), moves it and lands it when it reaches the
// ground.
uint32_t Pl00_air_control(module_instance* m, uint32_t w, uint32_t quadrant) {
  fn_frame f(m);
  guest_rec pl{m, w};
  guest_rec dir = dir_record(m, w, quadrant);
  const uint32_t held = pl.get(kPl00Held);

  if (Pl00_one_held(held, dir.get(kDirAxisPair))) {
    const int32_t v = pl.get(kPl00Speed);
    if (held & dir.get(kDirAxisForward))
      pl.set(kPl00Speed, uint32_t(min32(sext16(uint32_t(v + kAirForwardStep)), kAirForwardMax)));
    else
      pl.set(kPl00Speed, uint32_t(max32(sext16(uint32_t(v - kAirForwardStep)), -kAirForwardMax)));
  }

  const uint32_t cross = dir.get(kDirCrossPair);
  if (held & cross) {
    const int32_t v = pl.get(kPl00SideSpeed);
    if (!Pl00_one_held(held, cross))
      pl.set(kPl00SideSpeed, 0);
    else if (held & dir.get(kDirCrossNegative))
      pl.set(kPl00SideSpeed, uint32_t(max32(sext16(uint32_t(v - kAirSideStep)), -kAirSideMax)));
    else
      pl.set(kPl00SideSpeed, uint32_t(min32(sext16(uint32_t(v + kAirSideStep)), kAirSideMax)));
  }

  Pl00_turn_by_pad(m, w, kAirTurnAccel, kAirTurnMax);
  Pl00_move_at_speeds(m, w);

  if (pl.get(kPl00Airborne) == 0) {
    Pl00_anim_req(m, w, pl.get(kPl00State) == kStJump ? kAnimLandStanding : kAnimLandMoving, 0, 1);
    Sound_call(m, kSoundLanding, 0, 0);
    pl.set(kPl00StateSub, kLandingStateSub);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_steer,
    PORT_FN(0x8003D124, Pl00_walk_move),
    PORT_FN(0x8003E068, Pl00_air_control),
    PORT_FN(0x80042044, Pl00_turn_by_pad),
    PORT_FN(0x80042154, Pl00_turn_step))

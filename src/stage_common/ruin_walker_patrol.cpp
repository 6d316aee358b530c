// The ruin walker's patrol: walking ahead, turning back at walls, and at a
// walk's end a look-around or another walk.
#include "src/stage_common/ruin_walker_fields.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

constexpr uint32_t kLookMark = 3;
constexpr uint32_t kLookReset = 0x0A00;  // counter 0, timer 10
constexpr uint32_t kWalkFrames = 120;
constexpr uint32_t kLookFrames = 10;
constexpr uint32_t kPauseFrames = 5;
constexpr uint32_t kEventMoment = 1;
constexpr uint32_t kQuarterUp = 1024;
constexpr uint32_t kQuarterDown = 3072;
constexpr int32_t kQuarterStep = 64;
constexpr int32_t kHalfStep = 128;
constexpr uint32_t kFadingChase = 180;

}  // namespace

// Behaviour 0: its sub-state routine; the fading kind keeps fading out (black
// and hidden once vanished).
uint32_t Ruin_walker_patrol(module_instance* m, const ruin_walker_family& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.patrol, work, kObjSubState.offset);
  if (walker_fading(walker(m, work))) walker_fade_out(m, work);
  return 0;
}

// Step 0: walks ahead; a wall starts the half-turn at once; at the end of
// a walk, on the animation's moment, a look-around or another walk by the
// coin and the walk counter.
uint32_t Ruin_walker_walk_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (walker_blocked(w)) {
    walker_step_to(w, kWalkerHalfTurnStep);
    walker_aim_about(m, work);
    Ruin_walker_turn_to_v(m, v, work);
    return 0;
  }
  walker_move(m, work);
  if (w.get(kWalkerTimer) != 0) {
    w.set(kWalkerTimer, w.get(kWalkerTimer) - 1);
    return 0;
  }
  if (w.get(kWalkerEvent) != kEventMoment) return 0;
  if ((w.get(kWalkerRandom) & 1) == 0) {
    if (w.get(kWalkerLookMark) == 0) w.set(kWalkerWalkCount, w.get(kWalkerWalkCount) + 1);
    if (w.get(kWalkerWalkCount) != 1) {
      w.set(kWalkerLookMark, 0);
      w.set(kWalkerTimer, kWalkFrames);
      return 0;
    }
  }
  w.set(kWalkerLookMark, kLookMark);
  w.set(kWalkerTurnSide, 0);
  walker_step_to(w, kWalkerLookStep);
  w.set(kWalkerWalkWord, kLookReset);
  w.set(kWalkerTarget, uint32_t(w.get(kapu::kObjHeading)));
  return 0;
}

// The walker walks, turning back at walls.
uint32_t Ruin_walker_walk(module_instance* m, uint32_t work) {
  return Ruin_walker_walk_v(m, kRuinWalkerValues, work);
}

// Step 1: a quarter turn by 64 a frame to the side of +14; then the pause.
uint32_t Ruin_walker_quarter_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool up = w.get(kWalkerTurnSide) != 0;
  const uint32_t base = uint32_t(w.get(kWalkerTarget));
  const uint32_t target = (base + (up ? kQuarterUp : kQuarterDown)) & port::kAngleMask;
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  if (heading == target) {
    walker_step_to(w, kWalkerPauseStep);
    w.set(kWalkerTimer, kPauseFrames);
    w.set(kapu::kObjHeading, heading);
    return 0;
  }
  w.set(kapu::kObjHeading, (heading + uint32_t(up ? kQuarterStep : -kQuarterStep)) &
                               port::kAngleMask);
  return 0;
}

// Step 2: waits out its timer, then walks on for 120 frames.
uint32_t Ruin_walker_pause_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kWalkerTimer);
  // QUIRK: a timer of 0 (the lunge leaves it so) wraps to 255: the walker
  // stands for 256 frames.
  w.set(kWalkerTimer, (t - 1) & 0xFF);
  if (t == 1) {
    w.set(kWalkerTimer, kWalkFrames);
    w.set(kWalkerSpeed, uint32_t(v.walk_speed));
    walker_step_to(w, kWalkerWalkStep);
    walker_flags(w, kWalkerWoundUp, 0);
    walker_anim(m, work, kWalkerAnimWalk);
  }
  return 0;
}

// The walker pauses, then walks on for 120 frames.
uint32_t Ruin_walker_pause(module_instance* m, uint32_t work) {
  return Ruin_walker_pause_v(m, kRuinWalkerValues, work);
}

// Step 3: the look-around begins, its side by the coin.
uint32_t Ruin_walker_look_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  walker_step_to(w, kWalkerQuarterStep);
  w.set(kWalkerTimer, kLookFrames);
  const uint32_t b = w.get(kWalkerRandom) & 1;
  walker_anim(m, work, kWalkerAnimTurnDown - b);
  w.set(kWalkerTurnSide, b ^ 1);
  return 0;
}

// Step 4: waits out its timer, then the quarter turn (no routine of the
// family selects this step).
uint32_t Ruin_walker_look_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWalkerTimer) != 0) w.set(kWalkerTimer, w.get(kWalkerTimer) - 1);
  else walker_step_to(w, kWalkerQuarterStep);
  return 0;
}

// Step 5: the half-turn by 128 a frame to the target; there, walking
// again.
uint32_t Ruin_walker_turn_to_v(module_instance* m, const ruin_walker_values& v, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t heading = w.get(kapu::kObjHeading), target = w.get(kWalkerTarget);
  if (heading == target) {
    walker_step_to(w, kWalkerWalkStep);
    walker_walk_again(m, work, v.walk_speed);
    return 0;
  }
  w.set(kapu::kObjHeading,
        uint32_t(heading + (target < heading ? -kHalfStep : kHalfStep)) & port::kAngleMask);
  return 0;
}

// The walker turns to its target heading, then walks on.
uint32_t Ruin_walker_turn_to(module_instance* m, uint32_t work) {
  return Ruin_walker_turn_to_v(m, kRuinWalkerValues, work);
}

// Step 6: turns toward the player by the turn rate and moves; the fading
// kind charges after 180 frames of it.
uint32_t Ruin_walker_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool counted = walker_fading(w) && w.get(kObjBehaviour) == kWalkerPatrol &&
                       w.get(kObjSubState) == kWalkerChaseStep;
  if (counted && w.get(kWalkerChaseCount) >= kFadingChase) {
    walker_half9(w, kWalkerCharge);
    w.set(kWalkerChaseCount, 0);
    walker_flags(w, kWalkerChasing, 0);
    return 0;
  }
  walker_turn_to_player(m, work, uint32_t(w.get(kWalkerTurnRate)));
  walker_move(m, work);
  if (counted) w.set(kWalkerChaseCount, w.get(kWalkerChaseCount) + 1);
  return 0;
}

}  // namespace stage_common

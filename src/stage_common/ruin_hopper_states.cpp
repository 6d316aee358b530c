// The ruin hopper's states: idling, walking, charging into walls (with the
// camera's swing), its flights and the bounce after them, each on its own
// timer.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_hopper.h"
#include "src/stage_common/ruin_hopper_fields.h"

namespace stage_common {
namespace {

using kapu::kObjPos;

constexpr int32_t kIdleFrames = 256;
constexpr int32_t kWalkFrames = 64;
constexpr uint32_t kWalkSpeed = 24;      // forward, vertical 0
constexpr uint32_t kApproachSpeed = 32;
constexpr uint32_t kBackSpeeds = 0x0000FF80;  // forward -128, vertical 0
constexpr int32_t kBackFrames = 12;
constexpr uint32_t kAnimIdle = 0;
constexpr uint32_t kAnimWalk = 1;
constexpr uint32_t kAnimAttack = 2;
constexpr uint32_t kReverse = 0x800;
constexpr int32_t kTurnStep = 16;

constexpr uint32_t kApproachTurn = 64;
constexpr uint32_t kBackTurn = 128;
constexpr uint32_t kAheadCone = 1024;
constexpr uint32_t kPlayerCone = 2048;
constexpr uint32_t kAttackReach = 1000000;  // 1000 squared
constexpr int32_t kWindUpFrames = 16;
constexpr uint32_t kChargeSpeed = 512;
constexpr int32_t kChargeFrames = 60;
constexpr int32_t kRestFrames = 48;
constexpr uint32_t kPoseMask = 0xFB;        // poses 0 and 4 sound the steps
constexpr uint32_t kSoundStep = 406;
constexpr uint32_t kOnScreen = 0x80;        // of the run flags +6

// The camera swing of a charge into a wall.
constexpr int32_t kSwingAmount = 30;
constexpr uint32_t kSwingNear = 1000;
constexpr uint32_t kSwingFar = 5000;

// The bounce after a flight.
constexpr int32_t kBounceForward = 64;
constexpr int32_t kBounceGravity = 32;
constexpr int32_t kBounceOver = -224;
constexpr int32_t kBounceUpright = -160;


// A timer that counts down and acts on the frame its value was 1.
bool runs_out(guest_rec w, field<int16_t> timer) {
  const int32_t t = w.get(timer);
  w.set(timer, uint32_t(t - 1));
  return t == 1;
}

bool blocked(guest_rec w) { return (w.get(kHopperContact) & (kHopperWall | kHopperLedge)) != 0; }

void face_player(module_instance* m, uint32_t work, uint32_t limit) {
  guest_rec w{m, work};
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t d = func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, heading, limit);
  w.set(kapu::kObjHeading, (heading + d) & port::kAngleMask);
}

void step_sound(module_instance* m, uint32_t work) {
  if ((guest_rec{m, work}.get(kapu::kObjAnimPose) & kPoseMask) == 0)
    Sound_call2(m, kSoundStep, work + kObjPos);
}

// A behaviour that moves: its animation, the speeds word, no gravity.
void set_moving(guest_rec w, uint32_t behaviour, uint32_t anim, uint32_t speeds) {
  hopper_enter(w, behaviour);
  w.set(kapu::kObjAnimNumber, anim);
  w.set(kHopperSpeeds, speeds);
  w.set(kWorkGravity, 0);
}

}  // namespace

// The hopper idles (animation 0) for 256 frames.
uint32_t Ruin_hopper_idle_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  hopper_enter(w, kHopperIdle);
  w.set(kapu::kObjAnimNumber, kAnimIdle);
  w.set(kHopperIdleTimer, uint32_t(kIdleFrames));
  return 0;
}

// The hopper walks forward for 64 frames.
uint32_t Ruin_hopper_walk_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_moving(w, kHopperWalk, kAnimWalk, kWalkSpeed);
  w.set(kHopperWalkTimer, uint32_t(kWalkFrames));
  return 0;
}

// The hopper turns about.
uint32_t Ruin_hopper_turn_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  hopper_enter(w, kHopperTurn);
  w.set(kapu::kObjAnimNumber, kAnimWalk);
  w.set(kHopperTurnTarget, (uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ kReverse);
  return 0;
}

// The hopper backs off for 12 frames.
uint32_t Ruin_hopper_back_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_moving(w, kHopperBack, kAnimAttack, kBackSpeeds);
  w.set(kHopperBackTimer, uint32_t(kBackFrames));
  return 0;
}

// The player reported by the sight check: the approach.
uint32_t Ruin_hopper_spot_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kHopperSeen) == 0) return 0;
  set_moving(w, kHopperApproach, kAnimWalk, kApproachSpeed);
  return 0;
}

// In a flight a wall stops the forward and side speeds.
uint32_t Ruin_hopper_wall_stop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kHopperContact) & kHopperWall) {
    w.set(kHopperForward, 0);
    w.set(kHopperSide, 0);
  }
  return 0;
}

// Behaviour 0: idles until its timer runs out, watching for the player.
uint32_t Ruin_hopper_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (runs_out(w, kHopperIdleTimer)) Ruin_hopper_walk_set(m, work);
  else Ruin_hopper_spot_check(m, work);
  return 0;
}

// Behaviour 1: walks until its timer runs out; a wall or ledge of the last
// frame turns it about.
uint32_t Ruin_hopper_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (blocked(w)) {
    Ruin_hopper_turn_set(m, work);
    return 0;
  }
  if (runs_out(w, kHopperWalkTimer)) {
    Ruin_hopper_idle_set(m, work);
    return 0;
  }
  hopper_step(m, work);
  Ruin_hopper_spot_check(m, work);
  return 0;
}

// Behaviour 2: turns in place by 16 a frame to the target, then walks.
uint32_t Ruin_hopper_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t heading = w.get(kapu::kObjHeading), target = w.get(kHopperTurnTarget);
  if (heading == target) {
    Ruin_hopper_walk_set(m, work);
    return 0;
  }
  const int32_t by = target >= heading ? kTurnStep : -kTurnStep;
  w.set(kapu::kObjHeading, uint32_t(heading + by) & port::kAngleMask);
  Ruin_hopper_spot_check(m, work);
  return 0;
}

// Behaviour 3: closes in on the player; in the cone ahead and within 1000
// it attacks.
uint32_t Ruin_hopper_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (blocked(w)) {
    Ruin_hopper_turn_set(m, work);
    return 0;
  }
  face_player(m, work, kApproachTurn);
  hopper_step(m, work);
  const uint32_t ahead =
      func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), kAheadCone,
                    kapu::kPl0Pos16, port::load_u16(m, kapu::kPl0Facing), kPlayerCone);
  if (ahead != 0 && w.get(kWorkPlayerDist) <= kAttackReach) {
    w.set(kapu::kObjAnimNumber, kAnimAttack);
    hopper_enter(w, kHopperAttack);
    w.set(kHopperAttackTimer, uint32_t(kWindUpFrames));
  }
  return 0;
}

// Behaviour 4, sub-state 0: the wind-up, facing the player; then the charge.
uint32_t Ruin_hopper_aim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  face_player(m, work, kApproachTurn);
  step_sound(m, work);
  if (runs_out(w, kHopperAttackTimer)) {
    w.set(kHopperSpeeds, kChargeSpeed);
    w.set(kHopperAttackTimer, uint32_t(kChargeFrames));
    w.set(kWorkGravity, 0);
    w.set(kObjSubState, w.get(kObjSubState) + 1);
    hopper_power(m, work, kRowContactPower);
  }
  return 0;
}

// Behaviour 4, sub-state 1: the charge runs straight on for up to 60 frames;
// a wall, a ledge or the time ends it (a wall on screen swings the camera).
uint32_t Ruin_hopper_charge(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kHopperContact) & kHopperWall) && (w.get(kapu::kObjRunFlags) & kOnScreen))
    Swing_Camera2(m, uint32_t(kSwingAmount), kSwingNear, kSwingFar, work + kObjPos);
  step_sound(m, work);
  if (!runs_out(w, kHopperAttackTimer) && !blocked(w)) {
    hopper_step(m, work);
    return 0;
  }
  w.set(kapu::kObjAnimNumber, kAnimIdle);
  w.set(kHopperAttackTimer, uint32_t(kRestFrames));
  w.set(kObjSubState, w.get(kObjSubState) + 1);
  hopper_power(m, work, kRowLandingPower);
  return 0;
}

// Behaviour 4, sub-state 2: rests, then backs off.
uint32_t Ruin_hopper_rest(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (runs_out(guest_rec{m, work}, kHopperAttackTimer)) Ruin_hopper_back_set(m, work);
  return 0;
}

// Behaviour 5: backs off facing the player; a wall or ledge stops the
// motion, not the state.
uint32_t Ruin_hopper_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (blocked(w)) w.set(kHopperForward, 0);
  if (runs_out(w, kHopperBackTimer)) {
    Ruin_hopper_walk_set(m, work);
    return 0;
  }
  face_player(m, work, kBackTurn);
  hopper_step(m, work);
  return 0;
}

// Behaviours 6 and 8, first sub-state: the knock-back flight goes on until it
// stands; then the bounce.
uint32_t Ruin_hopper_jump_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Ruin_hopper_wall_stop(m, work);
  if (w.get(kWorkAirborne) != 0) {
    Ruin_hopper_move(m, work);
    return 0;
  }
  w.set(kHopperForward, uint32_t(kBounceForward));
  w.set(kWorkGravity, uint32_t(kBounceGravity));
  w.set(kObjSubState, w.get(kObjSubState) + 1);
  const bool over = w.get(kObjBehaviour) == kHopperFlungOver;
  w.set(kHopperVertical, uint32_t(over ? kBounceOver : kBounceUpright));
  Ruin_hopper_move(m, work);
  return 0;
}

// Behaviours 6 and 8, later sub-states: the bounce's flight; landed, on its
// back (6) or turning about (8).
uint32_t Ruin_hopper_jump_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Ruin_hopper_wall_stop(m, work);
  if (w.get(kWorkAirborne) != 0) {
    Ruin_hopper_move(m, work);
    return 0;
  }
  if (w.get(kObjBehaviour) == kHopperFlungOver) {
    hopper_enter(w, kHopperOnBack);
    w.set(kapu::kObjAnimNumber, kHopperAnimOnBack);
  } else {
    Ruin_hopper_turn_set(m, work);
  }
  return 0;
}

}  // namespace stage_common

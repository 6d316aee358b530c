// Ruin_gunner's movement behaviours: idle (with the dormant wait of a placed
// ambush), the turn to face the player, the random walk and the approach.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_gunner.h"

namespace stage_common {
namespace {

constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimWalk = 1;
constexpr uint32_t kSoundFootstep = 176;
constexpr uint32_t kStepFrame = 1;  // the animation frame that sounds a footstep

// Idle: 30 frames after the first; the dormant wait ends near the player
// (distance measure at most this) or at a damaging hit.
constexpr int32_t kIdleFrames = 29;
constexpr uint32_t kWakeDistance = 0x31FFFF;

// The face-player turn spreads the whole angle over eight frames.
constexpr uint32_t kWholeTurn = 2048;
constexpr int32_t kFaceFrames = 7;
constexpr uint32_t kFaceSpread = 3;

constexpr int32_t kWalkSpeed = 52;
constexpr uint32_t kAngleMask = 0xFFF;

// The approach: too far (charge), near enough to strike or to shoot, the
// turn limit, the steadiness of the aim, and the quarter-turn test against
// the player's facing.
constexpr uint32_t kChargeDistance = 0x480000;
constexpr uint32_t kCloseDistance = 0x12000;
constexpr uint32_t kShotDistance = 0x11FFFF;
constexpr uint32_t kApproachTurn = 32;
constexpr int32_t kSteadyTurn = 15;
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kHalfTurnBit = 0x800;

bool in_range(module_instance* m, uint32_t work) {
  return (gunner_flags(m, work) & kRuinInRange) != 0;
}

void footstep(module_instance* m, uint32_t work) {
  if (guest_rec{m, work}.get(kapu::kObjAnimEvent) == kStepFrame)
    Sound_call2(m, kSoundFootstep, work + kapu::kObjPos);
}

// A walk that met a ledge or a wall turns to the player first: then a shot
// when the player is in range, else another walk.
void turn_back_after(module_instance* m, uint32_t work, uint32_t then) {
  guest_rec w{m, work};
  ruin_enter(w, kGunFacePlayer);
  w.set(kGunFaceThen, then);
}

}  // namespace

// Behaviour 0: stands for 30 frames; a gunner placed dormant waits instead
// until the player comes near or hits it (a scripted one until its scenario
// flag), then charges.
uint32_t Ruin_gunner_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0: {
      w.set(kapu::kObjAnimNumber, kAnimStand);
      w.set(kGunPower, 0);
      w.set(kGunTimer, kIdleFrames);
      const uint32_t placement = w.get(kapu::kObjSubtype);
      w.set(kapu::kObjSubtype, placement & ~kGunDormant);
      w.set(kapu::kObjSubState, (placement & kGunDormant) ? 2 : 1);
      break;
    }
    case 1: {
      const int32_t t = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(t));
      if (port::sext16(uint32_t(t)) < 0) gunner_finish(m, work);
      break;
    }
    case 2: {
      gunner_set_flags(m, work, gunner_flags(m, work) | kGunWoken);
      bool wake;
      if (w.get(kapu::kObjSubtype) & kGunScripted) {
        wake = Sce_flag_test(m, w.get(kGunFlagNumber)) != 0;
      } else {
        wake = w.get(kapu::kObjDistPl0) <= kWakeDistance ||
               (w.get(kGunHitWord) & kHitDamageMask) != 0;
      }
      if (wake) ruin_enter(w, kGunCharge);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Behaviour 1: turns to face the player, the angle found at the start
// spread over eight frames; finishes in the ninth.
uint32_t Ruin_gunner_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimWalk);
    w.set(kapu::kObjSubState, 1);
    int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                      uint32_t(w.get(kapu::kObjHeading)), kWholeTurn));
    w.set(kGunPower, 0);
    w.set(kGunTimer, kFaceFrames);
    if (d < 0) d = -d;
    w.set(kRuinTurnStep, uint32_t(d) >> kFaceSpread);
  }
  if (sub_state > 1) return 0;
  gunner_turn_to_player(m, work, uint32_t(w.get(kRuinTurnStep)));
  if (sub_state == 1) {
    const int32_t t = w.get(kGunTimer) - 1;
    w.set(kGunTimer, uint32_t(t));
    if (port::sext16(uint32_t(t)) < 0) gunner_finish(m, work);
  }
  return 0;
}

// Behaviour 2: walks on, turning by the step the choice set, until a ledge
// or a wall turns it to the player or the player comes in range.
uint32_t Ruin_gunner_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimWalk);
    w.set(kapu::kObjSubState, 1);
    w.set(kGunPower, 0);
  } else if (sub_state != 1) {
    return 0;
  }
  footstep(m, work);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + w.get(kRuinTurnStep)) & kAngleMask);
  const bool ledge = gunner_ground_step(m, work, kWalkSpeed);
  if (ledge || gunner_at_wall(m, work)) {
    turn_back_after(m, work, in_range(m, work) ? kGunShoot : kGunWalk);
  } else if (in_range(m, work)) {
    gunner_finish(m, work);
  }
  return 0;
}

// Behaviour 9: closes in on the player; charges when the player is in range
// but far, strikes when near, shoots when the aim is steady and the gunner
// stands before the player, turns to shoot at a ledge or a wall.
uint32_t Ruin_gunner_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t seen = int32_t(func_80031198(m, kapu::kPl0Pos, work + kapu::kObjPos)) -
                       port::load_s16(m, kapu::kPl0Facing);
  w.set(kGunSeenAngle, uint32_t(seen));
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimWalk);
    w.set(kapu::kObjSubState, 1);
    w.set(kGunPower, 0);
  } else if (sub_state != 1) {
    return 0;
  }
  const uint32_t distance = w.get(kapu::kObjDistPl0);
  if (distance > kChargeDistance && in_range(m, work)) {
    ruin_enter(w, kGunCharge);
    return 0;
  }
  gunner_turn_to_player(m, work, kApproachTurn);
  gunner_move_collide(m, work, kWalkSpeed);
  footstep(m, work);
  const bool ledge = gunner_ground(m, work);
  if (ledge || gunner_at_wall(m, work)) {
    w.set(kGunFaceThen, kGunShoot);
    ruin_enter(w, kGunFacePlayer);
    return 0;
  }
  if (w.get(kGunCloseCooldown) == 0 && distance < kCloseDistance) {
    ruin_enter(w, kGunCloseAttack);
    gunner_set_flags(m, work, gunner_flags(m, work) & ~kRuinFinished);
    return 0;
  }
  const int32_t turn = w.get(kGunLastTurn);
  if (w.get(kGunShotCooldown) == 0 && distance <= kShotDistance && turn >= -kSteadyTurn &&
      turn <= kSteadyTurn && ((w.get(kGunSeenAngle) - kQuarterTurn) & kHalfTurnBit) != 0) {
    ruin_enter(w, kGunShoot);
    return 0;
  }
  if (!in_range(m, work)) gunner_finish(m, work);
  return 0;
}

}  // namespace stage_common

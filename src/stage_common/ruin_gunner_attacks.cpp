// Ruin_gunner's attacks: the charge, the shot and the shot's spawn, the
// close attack, and the last rush that ends in self-destruction. Contact
// attacks strike through the body volume while the contact power is set.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_gunner.h"

namespace stage_common {
namespace {

// Animations.
constexpr uint32_t kAnimCharge = 2;
constexpr uint32_t kAnimStrike = 4;
constexpr uint32_t kAnimShoot = 21;

// Sounds.
constexpr uint32_t kSoundWindUp = 177;
constexpr uint32_t kSoundShot = 178;
constexpr uint32_t kSoundChargeStart = 180;
constexpr uint32_t kSoundRushCue = 181;
constexpr uint32_t kSoundWallBump = 222;
constexpr uint32_t kCueFrame = 1;

// The charge: wind-up frames, the run's length and speed, the homing of its
// last frames, the stop and the shot cool-down it leaves.
constexpr int32_t kChargeWindUp = 4;
constexpr int32_t kChargeLength = 45;
constexpr int32_t kChargeHomingFrames = 3;
constexpr uint32_t kChargeHomingTurn = 256;
constexpr int32_t kChargeSpeed = 768;
constexpr int32_t kChargeStop = 10;
constexpr uint32_t kChargeCooldown = 30;

// The shot: backing off, holding, the recoil and the recovery.
constexpr int32_t kBackOffFrames = 13;
constexpr int32_t kBackOffSpeed = -112;
constexpr int32_t kHoldFrames = 15;
constexpr int32_t kRecoilFrames = 11;
constexpr uint32_t kRecoilShift = 11;
constexpr int32_t kRecoverFrames = 5;
constexpr int32_t kRecoverSpeed = 224;

// The shot work: classes and subtypes of the two variants, how far above
// the gunner and how far ahead it starts, and the variant-0 throw.
constexpr uint32_t kShotFlags = 1;
constexpr uint32_t kShotClass0 = 6;
constexpr uint32_t kShotClass1 = 9;
constexpr uint32_t kShotSubtype1 = 3;
constexpr int32_t kShotLift0 = 0x3C0000;  // 60 units
constexpr int32_t kShotLift1 = 0x500000;  // 80 units
constexpr uint32_t kShotAhead = 1760;     // sixteenths: 110 units
constexpr uint32_t kShotPower = 32;
constexpr uint32_t kShotLiftWord = 16;
constexpr field<int16_t> kShotHeading{100};
constexpr field<uint32_t> kShotThrowPower{156};
constexpr field<uint32_t> kShotThrowLift{160};

// The close attack.
constexpr int32_t kCloseFrames = 45;
constexpr uint32_t kCloseCooldown = 45;
constexpr uint32_t kCloseTurn = 32;
constexpr int32_t kCloseSpeed = 52;

// The last rush: gravity, first fall speed, forward speed, its length and
// the frames it stands still first.
constexpr int32_t kRushGravity = 16;
constexpr int32_t kRushFall = 32;
constexpr int32_t kRushSpeed = -32;
constexpr int32_t kRushFrames = 115;
constexpr int32_t kRushMoving = 100;
constexpr uint32_t kWallXNeg = 0x0100, kWallXPos = 0x0200;
constexpr uint32_t kWallZNeg = 0x0400, kWallZPos = 0x0800, kWalls = 0x0F00;

// The gunner's timer: decrements it and returns the value it had.
int32_t count_down(guest_rec w) {
  const int32_t t = w.get(kGunTimer);
  w.set(kGunTimer, uint32_t(t - 1));
  return t;
}

bool negative16(int32_t v) { return port::sext16(uint32_t(v)) < 0; }

void cue_sound(module_instance* m, uint32_t work) {
  if (guest_rec{m, work}.get(kapu::kObjAnimEvent) == kCueFrame)
    Sound_call2(m, kSoundRushCue, work + kapu::kObjPos);
}

void drop_power_on_strike(module_instance* m, uint32_t work) {
  if (gunner_struck_player(m, work)) guest_rec{m, work}.set(kGunPower, 0);
}

// The shot's moves: a move along the facing with its collision (the result
// is not kept), then the ground with its ledge test.
void shot_move(module_instance* m, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  func_8004B414(m, work);
  gunner_ground(m, work);
}

void fire_now(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjSubState, 3);
  w.set(kGunTimer, kRecoilFrames);
  w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimNumber) + 1);
  Ruin_gunner_fire(m, work);
}

// Velocity component: rsin or rcos of the facing scaled to the rush speed.
int32_t rush_component(uint32_t trig) {
  return int32_t(port::mul(trig, uint32_t(kRushSpeed))) >> 12;
}

}  // namespace

// Behaviour 3: winds up, then runs 45 frames (a woken gunner: its placed
// length) straight at 48 units a frame, homing in over the last three; a
// strike flinches, a ledge tumbles forward, a wall stops the run.
uint32_t Ruin_gunner_charge(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  drop_power_on_strike(m, work);
  uint32_t sub_state = w.get(kapu::kObjSubState);
  switch (sub_state) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimCharge);
      w.set(kapu::kObjSubState, 1);
      w.set(kRuinTurnLimit, 0);
      w.set(kGunPower, guest_rec{m, gunner_row(m, work)}.get(kRowContactPower));
      w.set(kGunTimer, kChargeWindUp);
      return 0;
    case 1: {
      const int32_t t = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(t));
      if (negative16(t)) {
        w.set(kapu::kObjSubState, 2);
        w.set(kGunTimer, kChargeWindUp);
      }
      return 0;
    }
    case 2:
      if (count_down(w) <= 1) {
        w.set(kapu::kObjSubState, 3);
        Sound_call2(m, kSoundChargeStart, work + kapu::kObjPos);
        const uint32_t flags = gunner_flags(m, work);
        if (flags & kGunWoken) {
          w.set(kGunTimer, uint32_t(w.get(kGunWakeLength)));
          gunner_set_flags(m, work, flags & ~kGunWoken);
        } else {
          w.set(kGunTimer, kChargeLength);
        }
      }
      return 0;
    case 3:
    case 4: {
      const int32_t k = w.get(kGunTimer);
      if (sub_state == 3 && k <= kChargeHomingFrames) {
        w.set(kRuinTurnLimit, kChargeHomingTurn);
        w.set(kapu::kObjSubState, 4);
      }
      w.set(kGunTimer, uint32_t(k - 1));
      if (negative16(k - 1)) {
        w.set(kapu::kObjSubState, 5);
        w.set(kGunTimer, kChargeStop);
        w.set(kGunPower, 0);
        w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimNumber) + 1);
        sub_state = 5;
        break;  // the stop runs in the same frame
      }
      if (gunner_struck_player(m, work)) {
        ruin_enter(w, kGunFlinch);
        return 0;
      }
      gunner_turn_to_player(m, work, uint32_t(w.get(kRuinTurnLimit)));
      if (gunner_ground_step(m, work, kChargeSpeed)) {
        ruin_enter(w, kGunTumble);
        w.set(kGunTimer, uint32_t(-1));
        w.set(kapu::kObjSubtype, w.get(kapu::kObjSubtype) | kGunAirborne);
      }
      if (gunner_at_wall(m, work)) w.set(kGunTimer, uint32_t(-1));
      return 0;
    }
    case 5:
      break;
    default:
      return 0;
  }
  // Step 5, the stop: a scripted gunner is removed here.
  if (w.get(kapu::kObjSubtype) & kGunScripted) func_80031824(m, work);
  const int32_t t = w.get(kGunTimer) - 1;
  w.set(kGunTimer, uint32_t(t));
  if (negative16(t)) {
    w.set(kGunShotCooldown, kChargeCooldown);
    gunner_finish(m, work);
  }
  return 0;
}

// Behaviour 4: backs off while aiming, holds, fires (variant 1 without the
// hold), recoils and recovers; then the class row's cool-down.
uint32_t Ruin_gunner_shoot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimShoot);
      w.set(kapu::kObjSubState, 1);
      w.set(kGunPower, 0);
      w.set(kGunTimer, kBackOffFrames);
      Sound_call2(m, kSoundWindUp, work + kapu::kObjPos);
      [[fallthrough]];
    case 1: {
      const int32_t b = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(b));
      if (!negative16(b)) {
        shot_move(m, work, kBackOffSpeed);
      } else {
        w.set(kapu::kObjSubState, 2);
        if (w.get(kGunVariant) != 0) {
          fire_now(m, work);
        } else {
          w.set(kGunTimer, kHoldFrames);
        }
      }
      break;
    }
    case 2:
      if (count_down(w) <= 1) fire_now(m, work);
      break;
    case 3: {
      const int32_t t = count_down(w);
      if (negative16(t - 1)) {
        w.set(kapu::kObjSubState, 4);
        w.set(kGunTimer, kRecoverFrames);
        shot_move(m, work, kRecoverSpeed);
      } else {
        // (1 - t) x 32: -320 for t = 11 up to 0 for t = 1.
        shot_move(m, work, int32_t(port::mul(1 - uint32_t(t), 0x10000)) >> kRecoilShift);
      }
      break;
    }
    case 4: {
      const int32_t d = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(d));
      if (negative16(d)) {
        w.set(kGunShotCooldown, guest_rec{m, gunner_row(m, work)}.get(kRowShotCooldown));
        gunner_finish(m, work);
      } else {
        shot_move(m, work, kRecoverSpeed);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// Spawns the gunner's shot 110 units ahead: variant 0 a thrown shot (class
// 6) 60 units up with its launch power and sound, variant 1 class 9 80
// units up. No free 268-byte work: no shot (+884 = 0).
uint32_t Ruin_gunner_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t shot = func_80031518(m);
  w.set(kGunLastShot, shot);
  if (shot == 0) return 0;
  guest_rec s{m, shot};
  s.set(kapu::kObjFlags, kShotFlags);
  const int32_t y16 = w.get(kapu::kObjPos16Y);
  if (w.get(kGunVariant) != 0) {
    s.set(kapu::kObjClass, kShotClass1);
    s.set(kapu::kObjSubtype, kShotSubtype1);
    s.set(kapu::kObjPos16Y, uint32_t(y16 - kShotLift1));
  } else {
    s.set(kapu::kObjClass, kShotClass0);
    s.set(kapu::kObjSubtype, 0);
    s.set(kapu::kObjPos16Y, uint32_t(y16 - kShotLift0));
    s.set(kShotThrowPower, kShotPower);
    s.set(kShotThrowLift, kShotLiftWord);
    Sound_call2(m, kSoundShot, work + kapu::kObjPos);
  }
  s.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X)));
  s.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)));
  s.set(kShotHeading, uint32_t(w.get(kapu::kObjHeading)));
  func_80030150(m, shot + kapu::kObjPos16, shot + kapu::kObjPos);
  func_8002FFC4(m, shot + kapu::kObjPos, shot + kapu::kObjPos16, uint32_t(s.get(kShotHeading)),
                kShotAhead, 0, 0);
  return 0;
}

// Behaviour 10: strikes through the body volume for 45 frames while
// turning to the player and stepping after it; then its cool-down.
uint32_t Ruin_gunner_close_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimStrike);
      w.set(kapu::kObjSubState, 1);
      w.set(kGunTimer, kCloseFrames);
      w.set(kGunPower, guest_rec{m, gunner_row(m, work)}.get(kRowContactPower));
      [[fallthrough]];
    case 1:
      cue_sound(m, work);
      if (count_down(w) <= 1) {
        w.set(kGunCloseCooldown, kCloseCooldown);
        gunner_finish(m, work);
      }
      gunner_turn_to_player(m, work, kCloseTurn);
      gunner_ground_step(m, work, kCloseSpeed);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 5: no longer reacting to hits, stands 15 frames, then rushes
// forward 100 frames, falling to the ground and bouncing off walls, until
// it reaches the player; two frames later it destroys itself.
uint32_t Ruin_gunner_last_rush(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  drop_power_on_strike(m, work);
  switch (w.get(kapu::kObjSubState)) {
    case 0: {
      w.set(kapu::kObjAnimNumber, kAnimStrike);
      w.set(kapu::kObjSubState, 1);
      w.set(kGunGravity, kRushGravity);
      w.set(kGunFallSpeed, kRushFall);
      const uint32_t facing = uint32_t(w.get(kapu::kObjHeading));
      w.set(kGunHopSpeed, uint32_t(rush_component(rsin(m, facing))));
      w.set(kGunRushVz, uint32_t(rush_component(rcos(m, facing))));
      w.set(kGunTimer, kRushFrames);
      w.set(kGunPower, guest_rec{m, gunner_row(m, work)}.get(kRowContactPower));
      gunner_set_flags(m, work, gunner_flags(m, work) & ~kRuinReactive);
      [[fallthrough]];
    }
    case 1: {
      cue_sound(m, work);
      const int32_t t = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(t));
      if (negative16(t) || gunner_struck_player(m, work)) {
        w.set(kapu::kObjSubState, 2);
        w.set(kGunTimer, 1);
        w.set(kGunPower, 0);
        break;
      }
      if (w.get(kRuinHitPoints) < 1) {
        gunner_finish(m, work);
        break;
      }
      if (t < kRushMoving) {
        w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X)) + (uint32_t(w.get(kGunHopSpeed)) << 16));
        if (w.get(kapu::kObjPosY) != port::sext16(func_80048E6C(m, work))) {
          w.set(kapu::kObjPos16Y,
                uint32_t(w.get(kapu::kObjPos16Y)) + (uint32_t(w.get(kGunFallSpeed)) << 16));
          w.set(kGunFallSpeed, uint32_t(w.get(kGunFallSpeed) + w.get(kGunGravity)));
        } else {
          w.set(kGunFallSpeed, kRushFall);
        }
        w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)) + (uint32_t(w.get(kGunRushVz)) << 16));
        func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
      }
      const uint32_t r = func_8004B414(m, work);
      w.set(kGunMapResult, r);
      if (r & kWalls) Sound_call2(m, kSoundWallBump, work + kapu::kObjPos);
      const int32_t vx = w.get(kGunHopSpeed), vz = w.get(kGunRushVz);
      const int32_t ax = vx < 0 ? -vx : vx, az = vz < 0 ? -vz : vz;
      if (r & kWallXNeg) {
        w.set(kGunHopSpeed, uint32_t(-ax));
      } else if (r & kWallXPos) {
        w.set(kGunHopSpeed, uint32_t(ax));
      }
      if (r & kWallZNeg) {
        w.set(kGunRushVz, uint32_t(-az));
      } else if (r & kWallZPos) {
        w.set(kGunRushVz, uint32_t(az));
      }
      break;
    }
    case 2: {
      const int32_t t = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(t));
      if (negative16(t)) {
        w.set(kRuinHitPoints, 0);
        w.set(kGunDeathDelay, 0);
        gunner_set_flags(m, work, gunner_flags(m, work) | kRuinFinished | kGunDying);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace stage_common

// The ramming machine's behaviours in its active state: it waits, drives
// about the square, turns, pounds a breakable map cell or backs off and
// charges it, turns away from walls, and the light kind first faces its
// point; the choice picks the next behaviour from what the last one left.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/q5_st06/st06_rammer.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

namespace {

using namespace rammer;
using port::fn_frame;
using port::guest_rec;

enum : uint8_t { kWait = 0, kDrive = 1, kTurn = 2, kPound = 3, kCharge = 4, kBackTurn = 5,
                 kFacePoint = 6 };

constexpr uint8_t kAnimStill = 0, kAnimDrive = 1, kAnimPound = 4, kAnimPoundEndOdd = 5,
                  kAnimPoundEndEven = 6, kAnimBackUp = 7, kAnimCharge = 8, kAnimRebound = 9,
                  kAnimRecover = 10;
constexpr uint8_t kAnimHeld = 255;
constexpr uint8_t kCueStrike = 1;  // animation cue byte of a strike frame

constexpr uint32_t kAngleMask = 0xFFF;
constexpr int16_t kSpeedHeavy = 256, kSpeedLight = 512;

constexpr uint32_t kSoundEngine = 234, kSoundStrike = 236, kSoundCharge = 237,
                   kSoundCrash = 238;
constexpr int16_t kEngineEvery = 9;
constexpr int32_t kDriveSteer = 4, kTurnSteer = 16;

// The drivable part of the square.
constexpr int32_t kAreaMinX = -10079, kAreaMaxX = 11104;
constexpr int32_t kNarrowMinX = -7167, kNarrowMaxX = -3072, kNarrowMaxZ = 3936;
constexpr int32_t kWestMaxX = -7168, kWestMaxZ = 1024, kWestMaxDiagonal = 11104;
constexpr int32_t kProbeReach = 108;

constexpr int16_t kPoundFrames = 141;
constexpr uint32_t kPoundDamage = 5;
constexpr int32_t kStrongCell = 5;  // attributes above this take repeated strikes
constexpr int16_t kChargeStrike = 9;
constexpr uint32_t kSparkOdd = kapu::kObjPartPos + 16, kSparkEven = kapu::kObjPartPos + 32;

constexpr int16_t kBackUpFrames = 68, kBackUpSpeed = -144;
constexpr int16_t kWindUpFrames = 14, kChargeFrames = 15, kChargeSpeed = 1024;
constexpr uint32_t kChargeDamage = 15;
constexpr int16_t kReboundSpeed = -128, kReboundFrames = 30, kReboundBrake = 16;
constexpr int16_t kRecoverFrames = 20;
constexpr uint32_t kShakeSize = 16, kShakeTime = 1024, kShakeRange = 8192;

constexpr int16_t kFaceX = 512, kFaceY = -769, kFaceZ = 5120;
constexpr uint32_t kFaceMaxTurn = 16;
constexpr field<int16_t> kFacePointX{870}, kFacePointY{872}, kFacePointZ{874};

// The choice.
constexpr int16_t kDriveFrames = 120;
constexpr int16_t kDriveOnFrames = 16384;
constexpr uint32_t kBackTurnSpread = 112, kTurnSpread = 63;
constexpr int16_t kTurnMinFrames = 16;
constexpr uint16_t kFlagsClearedForDrive = kFlagSpinOnSpot | kFlagStoppedAtCell |
                                           kFlagAttackEnded | kFlagStoppedAtWall;  // 0x1B00

// A probe point in the caller's frame.
constexpr uint32_t kProbeBytes = 8;

int16_t speed_of(const guest_rec& w) {
  return w.get(kapu::kObjSubtype) == 0 ? kSpeedHeavy : kSpeedLight;
}

void anim(guest_rec& w, uint8_t n) { w.set(kapu::kObjAnimNumber, n); }

void move_by(module_instance* m, uint32_t work, int32_t v) {
  func_8002FEA4(m, work, uint32_t(v), 0, 0);
}

bool event_running(module_instance* m) { return port::load_u32(m, kapu::kEventState) != 0; }

// Counts the timer down; true when it went from 1 to 0.
bool expired(guest_rec& w) {
  const int32_t n = int16_t(w.get(kTimer) - 1);
  w.set(kTimer, n);
  return n == 0;
}

void to_step(guest_rec& w, uint8_t sub_state) {
  w.set(kapu::kObjSubState, sub_state);
  w.set(kapu::kObjSubStep, 0);
}

// A step's first frame: true once, marking the step started.
bool first_frame(guest_rec& w) {
  if (w.get(kapu::kObjSubStep) != 0) return false;
  w.set(kapu::kObjSubStep, 1);
  return true;
}

bool in_drivable_area(int32_t x, int32_t z) {
  if (x < kAreaMinX || x > kAreaMaxX) return false;
  if (x >= kNarrowMinX && x <= kNarrowMaxX) return z <= kNarrowMaxZ;
  if (x <= kWestMaxX) return z <= kWestMaxZ || z - x <= kWestMaxDiagonal;
  return true;
}

// Ends the drive: back to the last frame's place, finished with `reason`.
void stop_drive(module_instance* m, uint32_t work, uint16_t reason) {
  guest_rec w{m, work};
  w.set(kCounter, 0);
  anim(w, kAnimStill);
  w.set(kapu::kObjVelX, 0);
  stage_common::restore_frame_start(m, work);
  w.set(kFlags, (w.get(kFlags) & ~uint32_t(kFlagDone | kFlagLastTurn)) | reason | kFlagDone);
}

uint32_t ground_at(module_instance* m, uint32_t probe, uint32_t work, int32_t x, int32_t y,
                   int32_t z) {
  guest_rec p{m, probe};
  p.set(kapu::kSvX, x);
  p.set(kapu::kSvY, y);
  p.set(kapu::kSvZ, z);
  const guest_rec w{m, work};
  return func_80048EA4(m, probe, 0, w.get(kapu::kObjVelY), w.get(kapu::kObjSlotId));
}

}  // namespace

// Behaviour 0: waits out its timer, then settles on the ground and keeps
// to level ground from now on.
uint32_t St06_rammer_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  anim(w, kAnimStill);
  if (w.get(kTimer) != 0) {
    w.set(kTimer, w.get(kTimer) - 1);
    return 0;
  }
  const int32_t y = int32_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  set_flags(w, kFlagDone | kFlagLevelGround);
  return 0;
}

// Behaviour 1: drives on with its steering and engine sound until its
// timer runs out, it meets a map cell or wall, leaves the drivable area or
// would step off level ground.
uint32_t St06_rammer_drive(module_instance* m, uint32_t work) {
  fn_frame f(m, kProbeBytes);
  guest_rec w{m, work};
  anim(w, kAnimDrive);
  if (w.get(kCounter) == 0) {
    Sound_call2(m, kSoundEngine, work + kapu::kObjPos);
    w.set(kCounter, kEngineEvery);
  } else {
    w.set(kCounter, w.get(kCounter) - 1);
  }
  if (w.get(kTimer) == 0) {
    w.set(kapu::kObjVelX, 0);
    set_flags(w, kFlagDone);
    return 0;
  }
  w.set(kTimer, w.get(kTimer) - 1);
  const int16_t speed = speed_of(w);
  w.set(kapu::kObjVelX, speed);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + kDriveSteer * w.get(kSteer)) &
                               kAngleMask);
  move_by(m, work, speed);
  const uint32_t hit = func_80049C24(m, work);
  if (hit != 0) {
    const int32_t a = int32_t(func_80037BB4(m, hit));
    if (a > 0) return stop_drive(m, work, kFlagStoppedAtCell), 0;
    if (a == -1) return stop_drive(m, work, kFlagStoppedAtWall), 0;
  }
  const int32_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY), z = w.get(kapu::kObjPosZ);
  if (!in_drivable_area(x, z)) return stop_drive(m, work, kFlagStoppedAtWall), 0;
  if (!has_flags(w, kFlagLevelGround)) return 0;
  const int32_t h = w.get(kapu::kObjHeading);
  const bool toward_z = h >= 1024 && h <= 3071;
  const int32_t a = int32_t(ground_at(m, f.local(0), work, x, y, toward_z ? z + kProbeReach
                                                                           : z - kProbeReach));
  const int32_t b = int32_t(ground_at(m, f.local(0), work, h < 2048 ? x - kProbeReach
                                                                     : x + kProbeReach, y, z));
  const int32_t prev = w.get(kapu::kObjPrevPosY);
  if (a != prev || b != prev) return stop_drive(m, work, kFlagStoppedAtWall), 0;
  w.set(kapu::kObjPosY, b);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(b) << 16));
  return 0;
}

// Behaviour 2: turns on the spot with its steering until its timer runs
// out.
uint32_t St06_rammer_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  anim(w, kAnimStill);
  if (w.get(kTimer) == 0) {
    set_flags(w, kFlagDone | kFlagLastTurn);
    return 0;
  }
  w.set(kapu::kObjVelX, 0);
  w.set(kTimer, w.get(kTimer) - 1);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + kTurnSteer * w.get(kSteer)) &
                               kAngleMask);
  return 0;
}

// Behaviour 3: strikes the map cell ahead on the animation's strike
// frames; a strong cell is struck again (its ninth strike asks for the
// charge), a weak one once.
uint32_t St06_rammer_pound(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    if (first_frame(w)) {
      anim(w, kAnimPound);
      w.set(kTimer, kPoundFrames);
      w.set(kCounter, 0);
      return 0;
    }
    w.set(kTimer, w.get(kTimer) - 1);
    if (w.get(kTimer) == 0) return to_step(w, 1), 0;
    if (w.get(kapu::kObjAnimEvent) != kCueStrike) return 0;
    const int16_t speed = speed_of(w);
    w.set(kapu::kObjVelX, speed);
    w.set(kCounter, w.get(kCounter) + 1);
    move_by(m, work, speed);
    const uint32_t hit = func_80049C24(m, work);
    if (hit != 0 && event_running(m)) {
      w.set(kapu::kObjVelX, 0);
      stage_common::restore_frame_start(m, work);
      return 0;
    }
    if (hit != 0) {
      func_80037738(m, hit, kPoundDamage);
      const int32_t a = int32_t(func_80037BB4(m, hit));
      const int32_t strikes = w.get(kCounter);
      if (a != 0) St06_spark_spawn(m, work + ((strikes & 1) ? kSparkOdd : kSparkEven));
      if (a > kStrongCell) {
        if (strikes == kChargeStrike) set_flags(w, kFlagStrongCell);
        Sound_call2(m, kSoundStrike, work + kapu::kObjPos);
        w.set(kapu::kObjVelX, 0);
        stage_common::restore_frame_start(m, work);
        return 0;
      }
      if (a != 0) Sound_call2(m, kSoundStrike, work + kapu::kObjPos);
    }
    w.set(kapu::kObjVelX, 0);
    stage_common::restore_frame_start(m, work);
    to_step(w, 1);
    return 0;
  }
  if (first_frame(w)) {
    anim(w, (w.get(kCounter) & 1) ? kAnimPoundEndOdd : kAnimPoundEndEven);
    return 0;
  }
  if (w.get(kapu::kObjAnimControl) == kAnimHeld) {
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kTimer, 0);
    w.set(kCounter, 0);
    set_flags(w, kFlagDone | kFlagAttackEnded);
  }
  return 0;
}

// Behaviour 4: backs up, winds up, charges the cell ahead, rebounds from
// it with a shake and recovers.
uint32_t St06_rammer_charge(module_instance* m, uint32_t work) {
  fn_frame f(m, kProbeBytes);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      if (first_frame(w)) {
        anim(w, kAnimBackUp);
        w.set(kTimer, kBackUpFrames);
      } else if (expired(w)) {
        w.set(kapu::kObjVelX, 0);
        to_step(w, 1);
      } else {
        w.set(kapu::kObjVelX, kBackUpSpeed);
        move_by(m, work, kBackUpSpeed);
        if (func_80049C24(m, work) != 0) stage_common::restore_frame_start(m, work);
      }
      break;
    case 1:
      if (first_frame(w)) {
        anim(w, kAnimCharge);
        w.set(kTimer, kWindUpFrames);
        Sound_call2(m, kSoundCharge, work + kapu::kObjPos);
      } else if (expired(w)) {
        w.set(kTimer, kChargeFrames);
        w.set(kapu::kObjSubState, 2);  // the charge animation goes on
      }
      break;
    case 2: {
      if (expired(w)) {
        w.set(kapu::kObjVelX, 0);
        to_step(w, 4);
        break;
      }
      w.set(kapu::kObjVelX, kChargeSpeed);
      move_by(m, work, kChargeSpeed);
      const uint32_t hit = func_80049C24(m, work);
      if (hit == 0) break;
      if (!event_running(m)) {
        func_80037738(m, hit, kChargeDamage);
        if (func_80037BB4(m, hit) != 0) {
          const guest_rec p{m, work + kapu::kObjPartPos};
          const int32_t h = w.get(kapu::kObjHeading);
          guest_rec s{m, f.local(0)};
          s.set(kapu::kSvX, p.get(kapu::kSvX) - int32_t(rsin(m, h)) / 32);
          s.set(kapu::kSvY, p.get(kapu::kSvY));
          s.set(kapu::kSvZ, p.get(kapu::kSvZ) - int32_t(rcos(m, h)) / 32);
          St06_spark_spawn(m, f.local(0));
        }
      }
      w.set(kapu::kObjVelX, kReboundSpeed);
      stage_common::restore_frame_start(m, work);
      to_step(w, 3);
      Swing_Camera2(m, kShakeSize, kShakeTime, kShakeRange, work + kapu::kObjPos);
      Sound_call2(m, kSoundCrash, work + kapu::kObjPos);
      break;
    }
    case 3:
      if (first_frame(w)) {
        anim(w, kAnimRebound);
        w.set(kTimer, kReboundFrames);
        break;
      }
      if (expired(w)) to_step(w, 4);
      if (w.get(kapu::kObjVelX) < 0) {
        w.set(kapu::kObjVelX, w.get(kapu::kObjVelX) + kReboundBrake);
        move_by(m, work, w.get(kapu::kObjVelX));
      } else {
        stage_common::restore_frame_start(m, work);
        w.set(kapu::kObjVelX, 0);
        move_by(m, work, 0);
      }
      break;
    case 4:
      if (first_frame(w)) {
        anim(w, kAnimRecover);
        w.set(kTimer, kRecoverFrames);
      } else if (expired(w)) {
        w.set(kapu::kObjSubStateStep, 0);
        set_flags(w, kFlagDone | kFlagAttackEnded);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 5: turns away from a wall until its timer runs out.
uint32_t St06_rammer_back_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  anim(w, kAnimStill);
  if (w.get(kTimer) == 0) {
    set_flags(w, kFlagDone | kFlagAttackEnded);
    return 0;
  }
  w.set(kTimer, w.get(kTimer) - 1);
  // QUIRK: the heading is not reduced to 0..4095 here; the next drive or
  // turn reduces it.
  w.set(kapu::kObjHeading, w.get(kapu::kObjHeading) + kTurnSteer * w.get(kSteer));
  return 0;
}

// Behaviour 6: turns toward its fixed point on the square, at most 16 a
// frame, and finishes once it faces it.
uint32_t St06_rammer_face_point(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    w.set(kFacePointX, kFaceX);
    w.set(kFacePointY, kFaceY);
    w.set(kFacePointZ, kFaceZ);
    anim(w, kAnimDrive);
    w.set(kapu::kObjSubState, 1);
    return 0;
  }
  const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, work + kFacePointX.offset,
                                   w.get(kapu::kObjHeading), kFaceMaxTurn);
  w.set(kapu::kObjHeading, (w.get(kapu::kObjHeading) + t) & kAngleMask);
  if (t == 0) set_flags(w, kFlagDone);
  return 0;
}

// Chooses the behaviour after the one that has finished, from the flags
// it left, the kind and the random word.
uint32_t St06_rammer_choose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTimer, 0);
  const uint32_t done = w.get(kapu::kObjBehaviour);
  const uint32_t r = w.get(kRandom) & 0xFFFF;
  uint32_t flags = w.get(kFlags);
  if (done > kFacePoint) return 0;
  if (done == kTurn) {
    w.set(kTimer, kDriveFrames);
    w.set(kapu::kObjBehaviour, kDrive);
    w.set(kFlags, flags & ~uint32_t(kFlagSpinOnSpot));
    const uint32_t v = (r & 0xFF) % 6;
    w.set(kSteer, (v == 2 || v == 3) ? 1 : (v == 4 || v == 5) ? -1 : 0);
    return 0;
  }
  if (done == kPound && (flags & kFlagStrongCell) != 0) {
    w.set(kapu::kObjBehaviour, kCharge);
    w.set(kFlags, flags & ~uint32_t(kFlagStrongCell));
    return 0;
  }
  const bool heavy = w.get(kapu::kObjSubtype) == 0;
  if (flags & kFlagStoppedAtCell) {
    w.set(kapu::kObjBehaviour, kPound);
    flags &= ~uint32_t(kFlagStoppedAtCell);
  } else if (flags & kFlagStoppedAtWall) {
    w.set(kSteer, -1);
    w.set(kapu::kObjBehaviour, kBackTurn);
    w.set(kapu::kObjSubtype, 0);  // from now on the heavy kind
    flags = (flags & ~uint32_t(kFlagSpinOnSpot | kFlagStoppedAtCell | kFlagStoppedAtWall)) |
            kFlagSpinOnSpot;
    w.set(kTimer, int32_t(r % kBackTurnSpread) + kTurnMinFrames);
  } else if (heavy && (flags & kFlagAttackEnded)) {
    w.set(kSteer, 0);
    w.set(kTimer, kDriveFrames);
    w.set(kapu::kObjBehaviour, kDrive);
    flags &= ~uint32_t(kFlagsClearedForDrive);
  } else if (heavy) {
    if ((flags & kFlagLastTurn) && (r & 7) <= 5) {
      w.set(kTimer, kDriveFrames);
      w.set(kapu::kObjBehaviour, kDrive);
      flags &= ~uint32_t(kFlagsClearedForDrive);
      w.set(kSteer, (r & 2) ? 1 : (r & 4) ? -1 : 0);
    } else {
      w.set(kapu::kObjBehaviour, kTurn);
      flags |= kFlagSpinOnSpot;
      w.set(kTimer, int32_t(r % kTurnSpread) + kTurnMinFrames);
      w.set(kSteer, (r & 1) ? 1 : -1);
    }
  } else if (done != kWait) {
    w.set(kSteer, 0);
    w.set(kTimer, kDriveOnFrames);
    w.set(kapu::kObjBehaviour, kDrive);
    flags &= ~uint32_t(kFlagSpinOnSpot | kFlagStoppedAtCell | kFlagStoppedAtWall);
  } else {
    w.set(kSteer, 1);
    w.set(kapu::kObjBehaviour, kFacePoint);
    flags |= kFlagSpinOnSpot;
  }
  w.set(kFlags, flags);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_rammer_moves,
    PORT_FN(0x8010F850, St06_rammer_wait),
    PORT_FN(0x8010F8B0, St06_rammer_drive),
    PORT_FN(0x8010FCB4, St06_rammer_turn),
    PORT_FN(0x8010FD0C, St06_rammer_pound),
    PORT_FN(0x8010FF90, St06_rammer_charge),
    PORT_FN(0x80110398, St06_rammer_back_turn),
    PORT_FN(0x80110400, St06_rammer_face_point),
    PORT_FN(0x801107A0, St06_rammer_choose))

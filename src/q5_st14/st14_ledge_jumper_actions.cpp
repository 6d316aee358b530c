// Stage 14's ledge jumper: it patrols its ledge, faces the player, jumps
// down to the floor and leaps back up, hops, and fires three shots when it
// sees the player.
#include "src/q5_st14/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st14/st14_ledge_jumper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

// The room: ledges at y = -512, the lower floor at y = 0 from x -1024 to
// 0, its middle at -512; the patrol bands of the left and right ledges.
constexpr int16_t kLedgeY = -512;
constexpr uint32_t kLedgeY16 = 0xFE000000;
constexpr int32_t kMiddleX = -512;
constexpr uint32_t kMiddleX16 = 0xFE000000;
constexpr uint32_t kFloorY16 = 0xFFFF0000;
constexpr int32_t kOnFloor = -1;
constexpr int32_t kLeftBand[2] = {-4352, -1280}, kRightBand[2] = {256, 3328};

constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int32_t kTurnRound = 4096, kHalfTurn = 2048;
constexpr int16_t kFaceLeft = 1024, kFaceRight = 3072;  // toward -x, toward +x
constexpr int32_t kProbeReach = 256;

constexpr int16_t kWalkSpeed = 384, kRunSpeed = 512;
constexpr int16_t kGravity = 64;
constexpr int16_t kTakeOff = -1024;
constexpr uint32_t kClimbLeap = 0xFC000200;  // speed 512, vertical -1024
constexpr int16_t kBrake = 32;
constexpr int16_t kPatrolTurn = 32;
constexpr int16_t kWatchFrames = 30, kHopFrames = 30, kVolleyFrames = 60, kClimbFrames = 16;
constexpr uint32_t kTurnTimers = 0x001E001E;  // timer and duration 30
constexpr int32_t kMaxHopAttacks = 3;

constexpr uint32_t kSoundShot = 403, kSoundTakeOff = 404;
constexpr uint32_t kShotClass = 40;
constexpr uint8_t kShotFlags = 5;
constexpr uint32_t kPartArm = 1;
constexpr field<int16_t> kShotPitch{100}, kShotHeading{102};

// The player-facing test: the cone and the record's other two bytes.
constexpr uint32_t kCone = 2, kWatchTurn = 8, kVolleyTurn = 16;
constexpr uint32_t kTestY = 9, kTestZ = 4;
constexpr uint32_t kFaceLeftOfIt = 0x1, kFaceAhead = 0x2;

constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kVSpeed = kapu::kObjVelY;
constexpr field<uint32_t> kSpeedWord{68};
constexpr field<uint32_t> kTimerWord{816};  // timer and duration in one store
constexpr field<int16_t> kHopFromX{kJumperHopFrom};
constexpr field<int16_t> kHopToX{kJumperHopTo};

uint32_t step_of(guest_rec& w) { return w.get(kObjSubStep); }
void set_step(guest_rec& w, uint32_t s) { w.set(kObjSubStep, uint8_t(s)); }
void set_anim(guest_rec& w, uint32_t a) { w.set(kapu::kObjAnimNumber, uint8_t(a)); }
bool anim_ended(guest_rec& w) { return w.get(kapu::kObjAnimControl) == 0xFF; }
void done(guest_rec& w) { w.set(kJumperFlags, uint16_t(w.get(kJumperFlags) | kJumperPickNext)); }
int16_t heading(guest_rec& w) { return w.get(kapu::kObjHeading); }
void set_heading(guest_rec& w, int32_t h) { w.set(kapu::kObjHeading, int16_t(h)); }
void forward(module_instance* m, uint32_t work, int32_t speed, int32_t vertical = 0) {
  func_8002FEA4(m, work, uint32_t(speed), uint32_t(vertical), 0);
}
// The timer counted down; true in the frame it was 1.
bool count_down(guest_rec& w) {
  const int16_t t = w.get(kJumperTimer);
  w.set(kJumperTimer, int16_t(t - 1));
  return t == 1;
}
// Start and target heading of an interpolated turn, the shorter way round.
void turn_from_to(guest_rec& w, int32_t target) {
  const int32_t b = heading(w);
  w.set(kJumperTurnTo, int16_t(target));
  w.set(kJumperTurnFrom, int16_t(b));
  if (target - b > kHalfTurn - 1) {
    w.set(kJumperTurnFrom, int16_t(b + kTurnRound));
  } else if (b - target >= kHalfTurn) {
    w.set(kJumperTurnTo, int16_t(target + kTurnRound));
  }
}
// The weighted mean of `to` and `from` after `t` of the duration's frames
// left, truncated toward zero.
int32_t between(guest_rec& w, int32_t from, int32_t to, int32_t t) {
  const int32_t d = w.get(kJumperDuration);
  return ((d - t) * to + t * from) / d;
}
bool in_band(int32_t x) {
  if (x < kMiddleX) return x >= kLeftBand[0] && x <= kLeftBand[1];
  return x >= kRightBand[0] && x <= kRightBand[1];
}

}  // namespace

// Turns by `step` toward the player unless the player lies ahead inside
// the cone; the test's flags.
uint32_t St14_ledge_jumper_face_player(module_instance* m, uint32_t work, uint32_t cone,
                                       uint32_t step) {
  fn_frame f(m, 8 + kapu::kVectorSize);
  copy8(m, kapu::kPl0ModelPoint, kapu::kPl0Target);
  copy8(m, part_point(work, 0), work + kapu::kObjTarget);
  const uint32_t record = f.local(0), out = f.local(8);
  guest_rec r{m, record};
  r.set(kapu::kSvX, int16_t(cone));
  r.set(kapu::kSvY, int16_t(kTestY));
  r.set(kapu::kSvZ, int16_t(kTestZ));
  const uint32_t flags = func_80030418(m, work, kapu::kPl00Work, record, out);
  guest_rec w{m, work};
  if (!(flags & kFaceAhead)) {
    const int32_t by = (flags & kFaceLeftOfIt) ? -int32_t(step) : int32_t(step);
    set_heading(w, int32_t((heading(w) + by) & kHeadingMask));
  }
  return flags;
}

// Behaviour 0: faces the player for 30 frames, then ends, noting whether
// its sight reached the player (and whether it faces the player).
uint32_t St14_ledge_jumper_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t r = St14_ledge_jumper_face_player(m, work, kCone, kWatchTurn);
  guest_rec w{m, work};
  switch (step_of(w)) {
    case 0:
      set_anim(w, 0);
      set_step(w, 1);
      w.set(kJumperTimer, kWatchFrames);
      break;
    case 1:
      if (count_down(w)) set_step(w, 2);
      break;
    case 2: {
      uint16_t flags = uint16_t(w.get(kJumperFlags) | kJumperPickNext);
      if (flags & kJumperSeesPlayer) {
        flags |= kJumperHopToPlayer;
        if (r & kFaceAhead) flags |= kJumperMayAttack;
      }
      w.set(kJumperFlags, flags);
      break;
    }
    default: break;
  }
  return 0;
}

// Behaviour 1: walks its ledge, straight or turning for 30 to 89 frames a
// leg, now and then stopping to turn about; a step off its band or onto
// another height stops it and turns it about. It ends when its sight
// reaches the player.
uint32_t St14_ledge_jumper_patrol(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step_of(w)) {
    case 0:
      set_step(w, 1);
      w.set(kJumperTimer, int16_t(w.get(kJumperRandom) % 60 + 30));
      break;
    case 1:
      if (count_down(w)) {
        w.set(kSpeed, kWalkSpeed);
        const uint32_t k = w.get(kJumperRandom) & 15;
        if (k <= 6) {
          set_step(w, 0);
          w.set(kJumperTurn, 0);
        } else if (k <= 10) {
          set_step(w, 0);
          w.set(kJumperTurn, kPatrolTurn);
        } else if (k <= 14) {
          set_step(w, 0);
          w.set(kJumperTurn, int16_t(-kPatrolTurn));
        } else {
          w.set(kSpeed, 0);
          w.set(kJumperTurn, 0);
          set_step(w, 2);
        }
      }
      break;
    case 2:
      set_anim(w, 2);
      set_step(w, 3);
      break;
    case 3:
      if (anim_ended(w)) set_step(w, 4);
      break;
    case 4:
      set_anim(w, 1);
      w.set(kSpeed, kWalkSpeed);
      set_step(w, 1);
      w.set(kJumperTimer, 2);
      set_heading(w, heading(w) - kHalfTurn);
      break;
    default: break;
  }
  set_heading(w, int32_t((heading(w) + w.get(kJumperTurn)) & kHeadingMask));
  forward(m, work, w.get(kSpeed));
  if (St14_ledge_jumper_blocked(m, work) != 0) {
    w.set(kJumperTurn, 0);
    w.set(kSpeed, 0);
    set_step(w, 2);
    copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
    copy8(m, work + kapu::kObjPrevPos16, work + kapu::kObjPos16);
    copy8(m, work + kapu::kObjPrevPos16 + 8, work + kapu::kObjPos16 + 8);
  }
  w.set(kapu::kObjPos16Y, int32_t(kLedgeY16));
  w.set(kapu::kObjPosY, kLedgeY);
  if (w.get(kJumperFlags) & kJumperSeesPlayer) done(w);
  return 0;
}

// 1 when the ground 256 ahead along z differs in height from the ground
// underfoot, or when the jumper stands outside its ledge's band.
uint32_t St14_ledge_jumper_blocked(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  const uint32_t probe = f.local(0);
  copy8(m, work + kapu::kObjPos, probe);
  const int32_t h = heading(w);
  guest_rec p{m, probe};
  p.set(kapu::kSvZ, int16_t(p.get(kapu::kSvZ) + (h >= 1024 && h < 3072 ? kProbeReach : -kProbeReach)));
  const uint32_t slot = w.get(kapu::kObjSlotId);
  const int16_t ahead = int16_t(func_80048EA4(m, probe, 0, 0, slot));
  const int16_t here = int16_t(func_80048EA4(m, work + kapu::kObjPos, 0, 0, slot));
  if (ahead != here) return 1;
  return in_band(w.get(kapu::kObjPosX)) ? 0 : 1;
}

// Behaviour 2: turns (a run-up away from the floor first when it stands
// near it), runs to the ledge's edge, jumps and falls onto the floor's
// middle, and slides to a stop.
uint32_t St14_ledge_jumper_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t x = w.get(kapu::kObjPosX);
  switch (step_of(w)) {
    case 0: {
      set_anim(w, 1);
      int32_t target;
      if (x < -2048) {
        target = kFaceRight;
        set_step(w, 5);
      } else if (x < kMiddleX) {
        target = kFaceLeft;
        set_step(w, 1);
      } else if (x <= 1024) {
        target = kFaceRight;
        set_step(w, 1);
      } else {
        target = kFaceLeft;
        set_step(w, 5);
      }
      w.set(kJumperTurnTo, int16_t(target));
      w.set(kTimerWord, kTurnTimers);
      turn_from_to(w, target);
      break;
    }
    case 1:
    case 5: {
      const int32_t t = w.get(kJumperTimer) - 1;
      w.set(kJumperTimer, int16_t(t));
      set_heading(w, between(w, w.get(kJumperTurnFrom), w.get(kJumperTurnTo), t));
      if (t == 0) {
        set_step(w, step_of(w) == 1 ? 2 : 6);
        w.set(kSpeed, kRunSpeed);
        set_heading(w, int32_t(w.get(kJumperTurnTo) & int32_t(kHeadingMask)));
      }
      break;
    }
    case 2: {
      forward(m, work, w.get(kSpeed));
      const int32_t nx = w.get(kapu::kObjPosX);
      if ((nx < kMiddleX && nx <= -2561) || (nx >= kMiddleX && nx > 1536)) {
        set_step(w, 3);
        set_anim(w, 2);
      }
      break;
    }
    case 3:
      if (anim_ended(w)) set_step(w, 4);
      break;
    case 4:
      set_anim(w, 1);
      set_step(w, 6);
      set_heading(w, int32_t((heading(w) & kHeadingMask) ^ 0x800));
      break;
    case 6: {
      forward(m, work, w.get(kSpeed));
      const int32_t nx = w.get(kapu::kObjPosX);
      if ((nx < kMiddleX && nx > -2048) || (nx >= kMiddleX && nx <= 1023)) {
        set_step(w, 7);
        set_anim(w, 8);
      }
      break;
    }
    case 7:
      forward(m, work, w.get(kSpeed));
      if (anim_ended(w)) {
        set_step(w, 8);
        set_anim(w, 9);
      }
      break;
    case 8:
      forward(m, work, w.get(kSpeed));
      if (anim_ended(w)) {
        w.set(kVSpeed, 0);
        set_step(w, 9);
        set_anim(w, 10);
      }
      break;
    case 9: {
      const int16_t v = int16_t(w.get(kVSpeed) + kGravity);
      w.set(kVSpeed, v);
      forward(m, work, w.get(kSpeed), v);
      if (w.get(kapu::kObjPosY) >= kOnFloor) {
        set_anim(w, 11);
        w.set(kapu::kObjPosX, int16_t(kMiddleX));
        w.set(kapu::kObjPosY, int16_t(kOnFloor));
        w.set(kVSpeed, 0);
        set_step(w, 10);
        w.set(kapu::kObjPos16X, int32_t(kMiddleX16));
        w.set(kapu::kObjPos16Y, int32_t(kFloorY16));
        w.set(field<uint32_t>{kapu::kObjVelZ.offset}, 0);
      }
      break;
    }
    case 10: {
      const int16_t speed = int16_t(w.get(kSpeed) - kBrake);
      w.set(kSpeed, speed);
      forward(m, work, speed);
      if (speed == 0) {
        set_anim(w, 0);
        done(w);
      }
      break;
    }
    default: break;
  }
  return 0;
}

// Behaviour 3: crouches, leaps forward and up for 16 frames, lands on the
// ledge and walks on; its sight goes back to looking.
uint32_t St14_ledge_jumper_climb(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step_of(w)) {
    case 0:
      set_step(w, 1);
      set_anim(w, 12);
      break;
    case 1:
      if (anim_ended(w)) {
        w.set(kSpeedWord, kClimbLeap);
        set_anim(w, 13);
        set_step(w, 2);
        w.set(kJumperTimer, kClimbFrames);
        Sound_call2(m, kSoundTakeOff, work + kapu::kObjPos);
      }
      break;
    case 2: {
      const int16_t t = int16_t(w.get(kJumperTimer) - 1);
      w.set(kJumperTimer, t);
      forward(m, work, w.get(kSpeed), w.get(kVSpeed));
      w.set(kVSpeed, int16_t(w.get(kVSpeed) + kGravity));
      if (t == 0) {
        set_step(w, 3);
        set_anim(w, 14);
      }
      break;
    }
    case 3:
      w.set(kVSpeed, 0);
      forward(m, work, w.get(kSpeed));
      if (anim_ended(w)) {
        set_anim(w, 15);
        w.set(kSpeedWord, uint32_t(kWalkSpeed));
        set_step(w, 4);
      }
      break;
    case 4:
      forward(m, work, w.get(kSpeed));
      if (anim_ended(w)) {
        func_80036470(m, work + kJumperSight);
        set_anim(w, 1);
        done(w);
      }
      break;
    default: break;
  }
  return 0;
}

// Behaviour 4: a 30-frame hop in place turning toward the player, or to
// the floor's middle turning toward a ledge; the height is set back to the
// start's at the landing.
uint32_t St14_ledge_jumper_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step_of(w)) {
    case 0: {
      copy8(m, work + kapu::kObjPos, work + kJumperHopTo);
      copy8(m, work + kapu::kObjPos, work + kJumperHopFrom);
      w.set(kJumperTurnFrom, heading(w));
      int32_t target;
      if ((w.get(kJumperFlags) & kJumperHopToPlayer) && w.get(kJumperAttacks) < kMaxHopAttacks) {
        target = int16_t(func_80031198(m, work + kJumperHopTo, kapu::kPl0Pos));
      } else {
        w.set(kHopToX, int16_t(kMiddleX));
        target = (w.get(kJumperRandom) & 1) ? kFaceLeft : kFaceRight;
      }
      turn_from_to(w, target);
      set_anim(w, 16);
      set_step(w, 1);
      w.set(kTimerWord, kTurnTimers);
      break;
    }
    case 1:
      if (anim_ended(w)) {
        w.set(kVSpeed, kTakeOff);
        set_anim(w, 17);
        set_step(w, 2);
        Sound_call2(m, kSoundTakeOff, work + kapu::kObjPos);
      }
      break;
    case 2: {
      int16_t v = w.get(kVSpeed);
      if (v >= 0) set_anim(w, 18);
      v = int16_t(v + kGravity);
      w.set(kVSpeed, v);
      const int32_t t = w.get(kJumperTimer) - 1;
      w.set(kJumperTimer, int16_t(t));
      forward(m, work, 0, v);
      w.set(kapu::kObjPosX, int16_t(between(w, w.get(kHopFromX), w.get(kHopToX), t)));
      set_heading(w, between(w, w.get(kJumperTurnFrom), w.get(kJumperTurnTo), t));
      if (t == 0) {
        set_anim(w, 19);
        set_step(w, 3);
        copy8(m, work + kJumperHopTo, work + kapu::kObjPos);
        set_heading(w, int32_t(w.get(kJumperTurnTo) & int32_t(kHeadingMask)));
        w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(w.get(kapu::kObjPosX))) << 16));
        w.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(w.get(kapu::kObjPosY))) << 16));
        w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(w.get(kapu::kObjPosZ))) << 16));
      }
      break;
    }
    case 3:
      if (anim_ended(w)) done(w);
      break;
    default: break;
  }
  return 0;
}

// Behaviour 5: draws, then for 60 frames faces the player and fires a
// shot every 16th frame (three in all), then lowers its arm.
uint32_t St14_ledge_jumper_volley(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step_of(w)) {
    case 0:
      set_step(w, 1);
      set_anim(w, 5);
      break;
    case 1:
      if (anim_ended(w)) {
        set_anim(w, 6);
        set_step(w, 2);
        w.set(kJumperTimer, kVolleyFrames);
      }
      break;
    case 2: {
      St14_ledge_jumper_face_player(m, work, kCone, kVolleyTurn);
      const int16_t t = w.get(kJumperTimer);
      if ((t & 15) == 0) St14_ledge_jumper_fire(m, work);
      w.set(kJumperTimer, int16_t(t - 1));
      if (t == 1) {
        set_step(w, 3);
        set_anim(w, 7);
      }
      break;
    }
    case 3:
      if (anim_ended(w)) done(w);
      break;
    default: break;
  }
  return 0;
}

// Behaviours 6 and 7: one animation played to its end.
namespace {
uint32_t play_once(module_instance* m, uint32_t work, uint32_t anim) {
  guest_rec w{m, work};
  if (step_of(w) == 0) {
    set_step(w, 1);
    set_anim(w, anim);
  } else if (step_of(w) == 1 && anim_ended(w)) {
    done(w);
  }
  return 0;
}
}  // namespace

// Behaviour 6: the strike (animation 3); its hit volume sits at the head
// meanwhile.
uint32_t St14_ledge_jumper_strike(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return play_once(m, work, 3);
}

// Behaviour 7: the recoil (animation 4).
uint32_t St14_ledge_jumper_recoil(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return play_once(m, work, 4);
}

// One shot (class 40 of the 268-byte works) from its arm along its
// pitch and heading; sound 403 also when no work was free.
uint32_t St14_ledge_jumper_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t shot = func_80031518(m);
  if (shot != 0) {
    guest_rec s{m, shot}, w{m, work};
    s.set(kapu::kObjClassSubtype, uint16_t(kShotClass));
    s.set(kapu::kObjFlags, kShotFlags);
    copy8(m, part_point(work, kPartArm), shot + kapu::kObjPos);
    s.set(kShotPitch, w.get(kapu::kObjAngleX));
    s.set(kShotHeading, heading(w));
  }
  Sound_call2(m, kSoundShot, work + kapu::kObjPos);
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_ledge_jumper_actions,
    PORT_FN(0x8010CAAC, St14_ledge_jumper_watch),
    PORT_FN(0x8010CB98, St14_ledge_jumper_patrol),
    PORT_FN(0x8010CDB0, St14_ledge_jumper_drop),
    PORT_FN(0x8010D1E4, St14_ledge_jumper_climb),
    PORT_FN(0x8010D374, St14_ledge_jumper_hop),
    PORT_FN(0x8010D6C0, St14_ledge_jumper_volley),
    PORT_FN(0x8010D7D8, St14_ledge_jumper_strike),
    PORT_FN(0x8010D834, St14_ledge_jumper_recoil),
    PORT_FN(0x8010D8FC, St14_ledge_jumper_fire),
    PORT_FN(0x8010DA30, St14_ledge_jumper_face_player),
    PORT_FN(0x8010DCCC, St14_ledge_jumper_blocked))

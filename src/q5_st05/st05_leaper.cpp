#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_leaper.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjAnimPose;
using kapu::kObjColour;
using kapu::kObjFlags;
using kapu::kObjHeading;

// The stage's tables: states by +8, behaviours by +9, the ground probe,
// the smoke clock and parts, and the first animation of each subtype.
constexpr uint32_t kStates = 0x80130B3C;
constexpr uint32_t kBehaviours = 0x80130B48;
constexpr uint32_t kGroundProbe = 0x80130B60;
constexpr uint32_t kSmokeClock = 0x80130B6C;
constexpr uint32_t kSmokeParts = 0x80130B70;
constexpr uint32_t kFirstAnims = 0x80740020;
// The damage is the field grunt's, on this copy's debris parts.
constexpr foe_grunt_tables kDamage{0x80130AB8, 0x80130ACC, 0x80130AD8, 0x80130ADC, 0x80130B88};

// The work.
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kClimb = kapu::kObjVelY;
constexpr field<uint32_t> kSpeedPair{68};
constexpr field<int16_t> kGravity = kapu::kObjAccelY;
constexpr field<int16_t> kTurnStep{102};
constexpr field<uint32_t> kProbe{120};
constexpr field<int16_t> kLifeBefore{178};
constexpr field<uint8_t> kFace{272};
constexpr field<uint16_t> kFlags{840};
constexpr field<uint16_t> kRandom{842};
constexpr field<int16_t> kTimer{844};
constexpr field<int16_t> kFlightClock{848};  // cleared when a hop starts
constexpr field<int16_t> kStagger{850};
constexpr uint32_t kVolume = 852;
constexpr field<int16_t> kVolumeY{854};
constexpr field<uint32_t> kHit{860};
constexpr field<uint8_t> kHitTop{863};
constexpr uint32_t kHitSource = 868;
constexpr uint32_t kTouch = 876;
constexpr field<int16_t> kBursts{892};
constexpr field<uint8_t> kSubtype = kapu::kObjSubtype;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kCycle = kapu::kObjSubStep;
constexpr field<uint16_t> kSubStateStep = kapu::kObjSubStateStep;

// +840.
constexpr uint32_t kReselect = 0x01, kVolumeOn = 0x02, kHurts = 0x04, kKnocks = 0x08;
constexpr uint32_t kTouching = 0x10, kDying = 0x20, kLanded = 0x40, kLandedOnce = 0x80;
constexpr uint32_t kFlagsAtStart = kVolumeOn | kHurts | kKnocks;
constexpr uint32_t kThrowKeeps = 0xFF93;

constexpr uint32_t kVisible = 0x02, kAlive = 0x01;
constexpr uint32_t kColourPlain = 0x4210, kColourDying = 0x190C;
constexpr uint32_t kScale = 512;
constexpr uint32_t kBehaviourCount = 6, kDeath = 3, kFlee = 4, kHopForward = 1;
constexpr uint32_t kSubtypes = 4;
constexpr uint8_t kStartBehaviour[kSubtypes] = {0, 2, kDeath, 5};

constexpr uint32_t kWalls = 0xF00, kFloor = 0x1000;
constexpr uint32_t kHeadingMask = 0xFFF, kHalfTurn = 0x800;
constexpr uint32_t kFaceHurt = 7, kFaceCalm = 6;

// The hit volume and the shadow.
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr int32_t kVolumeRise = 40;
constexpr uint32_t kVolumeSize = 40, kVolumeSide = 0x8000;
constexpr uint32_t kVolumeDeals = 0x4000000, kVolumeExtra = 0x800000;

// Sounds.
constexpr uint32_t kSoundThrow = 162, kSoundLand = 218, kSoundLeap = 216, kSoundStep = 215;

// A hop's numbers.
struct hop_shape {
  uint32_t crouch;
  int32_t speed, rise;
  uint32_t air;
  int32_t take_off, arc;
  uint32_t land;
  int32_t land_wait;
  bool lands_loud;  // the high leap's landing sound
  bool recovers;    // the hop back's second pause
};
constexpr hop_shape kForward{33, 13, -24, 34, 7, 40, 35, 18, false, false};
constexpr hop_shape kBack{37, -11, -24, 38, 11, 72, 39, 38, false, true};
constexpr hop_shape kHighLeap{33, 18, -64, 34, 12, 40, 35, 18, true, false};
constexpr uint32_t kRecoverAnim = 40;
constexpr int32_t kRecoverWait = 16;
constexpr int32_t kCrouchFrames = 3;

// The flight from the player.
constexpr uint32_t kRunAnim = 9;
constexpr int32_t kRunTurn = 24, kRunSpeed = 192, kLedge = 17;
constexpr uint32_t kHopChance = 0x1FF;
constexpr uint32_t kFootFrames = 0xF7;

// The death.
constexpr uint32_t kThrownAnim = 4, kLyingAnim = 5;
constexpr int32_t kThrowSpeed = 256, kThrowRise = -768, kBounceSpeed = 96, kBounceRise = -512;
constexpr int32_t kThrowGravity = 128;
constexpr int32_t kMaxBursts = 2;
constexpr uint32_t kBurst = 1;
constexpr uint32_t kRethrowBit = 0x20;  // bit 29 of the hit word, in its top byte
constexpr uint32_t kAhead = 0x10000;
constexpr uint32_t kPuffs = 4, kPuffClass = 0x0083, kPuffFlags = 3;
constexpr int32_t kPuffRise = 12;
constexpr uint32_t kCycles = 3, kClockMask = 63;
constexpr uint32_t kFar = 0x800000, kNeverFar = 0x80;

void flags_set(guest_rec& w, uint32_t set, uint32_t clear) {
  w.set(kFlags, (w.get(kFlags) & ~clear) | set);
}

bool tick(guest_rec& w) {
  w.set(kTimer, uint32_t(w.get(kTimer) - 1));
  return w.get(kTimer) < 0;
}

void speeds(guest_rec& w, int32_t forward, int32_t up) {
  w.set(kSpeedPair, (uint32_t(forward) & 0xFFFF) | port::shl(uint32_t(up), 16));
}

// A hop in the air at count n: the arc falls by 8 a frame; a wall ends the
// forward motion, the floor lands it once the count has run out.
void hop_air(module_instance* m, uint32_t work, const hop_shape& s, int32_t n) {
  guest_rec w{m, work};
  w.set(kTimer, uint32_t(n - 1));
  w.set(kClimb, uint32_t(s.arc - 8 * n));
  func_8002FEA4(m, work, port::shl(uint32_t(w.get(kSpeed)), 4),
                port::shl(uint32_t(w.get(kClimb)), 4), 0);
  const uint32_t r = func_8004B414(m, work);
  if (r & kWalls) w.set(kSpeed, 0);
  if ((r & kFloor) && w.get(kTimer) < 1) {
    w.set(kObjAnimNumber, s.land);
    w.set(kTimer, uint32_t(s.land_wait));
    w.set(kSubState, w.get(kSubState) + 1);
    if (s.lands_loud) Sound_call(m, kSoundLeap, 0, 0);
  }
}

void hop_done(guest_rec& w) {
  w.set(kFace, kFaceCalm);
  flags_set(w, kReselect | kKnocks, 0);
}

uint32_t hop(module_instance* m, uint32_t work, const hop_shape& s) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      w.set(kFace, kFaceHurt);
      speeds(w, s.speed, s.rise);
      w.set(kObjAnimNumber, s.crouch);
      w.set(kSubState, 1);
      w.set(kFlightClock, 0);
      w.set(kTimer, kCrouchFrames);
      flags_set(w, 0, kKnocks);
      break;
    case 1:
      if (tick(w)) {
        w.set(kSubState, 2);
        w.set(kObjAnimNumber, s.air);
        hop_air(m, work, s, s.take_off);
      } else if (w.get(kTimer) <= 1) {
        func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), uint32_t(w.get(kClimb)), 0);
        func_8004B414(m, work);
      }
      break;
    case 2:
      hop_air(m, work, s, w.get(kTimer));
      break;
    case 3:
      if (!tick(w)) break;
      if (!s.recovers) {
        hop_done(w);
        break;
      }
      w.set(kSubState, 4);
      w.set(kObjAnimNumber, kRecoverAnim);
      w.set(kTimer, kRecoverWait);
      break;
    case 4:
      if (s.recovers && tick(w)) hop_done(w);
      break;
    default:
      break;
  }
  return 0;
}

// The thrown body's flight: gravity, a wall turns it about, each landing
// bounces it and moves the step on; the first landing of a re-throw makes a
// burst while fewer than three have been made.
void flight(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), uint32_t(w.get(kClimb)), 0);
  w.set(kClimb, uint32_t(w.get(kClimb) + w.get(kGravity)));
  const uint32_t r = func_8004B414(m, work);
  if (r == 0) return;
  if (r & kWalls) w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) & kHeadingMask) ^ kHalfTurn);
  if (!(r & kFloor)) return;
  if (!(w.get(kFlags) & kLanded)) {
    flags_set(w, kLanded, 0);
    if ((w.get(kFlags) & kLandedOnce) && w.get(kBursts) <= kMaxBursts) {
      w.set(kBursts, uint32_t(w.get(kBursts) + 1));
      func_80047228(m, work, work + kapu::kObjPos, kBurst);
    }
    flags_set(w, kLandedOnce, 0);
  }
  Sound_call2(m, kSoundLand, work + kapu::kObjPos);
  speeds(w, kBounceSpeed, kBounceRise);
  w.set(kSubState, w.get(kSubState) + 1);
}

void throw_body(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kFace, kFaceHurt);
  w.set(kObjAnimNumber, kThrownAnim);
  w.set(kSubStateStep, 1);
  speeds(w, kThrowSpeed, kThrowRise);
  w.set(kFlightClock, 0);
  w.set(kTimer, 0);
  w.set(kGravity, kThrowGravity);
  w.set(kFlags, (w.get(kFlags) & kThrowKeeps) | kDying);
  Sound_call2(m, kSoundThrow, work + kapu::kObjPos);
  flight(m, work);
}

// Up to four puffs of the cycle at its model parts, each 12 higher than the
// one before; the first full pool ends the cycle's puffs.
void smoke(module_instance* m, uint32_t work, uint32_t cycle) {
  for (uint32_t k = 0; k < kPuffs; ++k) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) return;
    guest_rec e{m, fx};
    e.set(kapu::kObjClassSubtype, kPuffClass);
    e.set(kObjFlags, kPuffFlags);
    const uint32_t part = port::load_u8(m, kSmokeParts + 4 * cycle + k);
    guest_rec p{m, work + kapu::kObjJoints + 8 * part};
    guest_rec pos = e.sub(kapu::kSmallPos);
    pos.set(kapu::kSvX, uint32_t(p.get(kapu::kSvX)));
    pos.set(kapu::kSvY, uint32_t(p.get(kapu::kSvY) - kPuffRise * int32_t(k)));
    pos.set(kapu::kSvZ, uint32_t(p.get(kapu::kSvZ)));
  }
}

}  // namespace

// The leaper's behaviour, chosen by its behaviour byte.
uint32_t St05_leaper_dispatch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_state(m, kStates, work, kapu::kObjState.offset);
  guest_rec{m, work}.set(kHit, 0);
  return 0;
}

// Set-up: drawn, scale and colour, full hit points, the ground probe and
// the touch record; subtypes 0 to 3 start their behaviour and animation.
uint32_t St05_leaper_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kVisible);
  func_8002F9C4(m, work, 0);
  w.set(kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kObjColour, kColourPlain);
  w.set(kBursts, 0);
  port::clear_bytes(m, w.at(kHit), 8);
  port::clear_bytes(m, w.at(kTimer), 8);
  w.set(kFlags, kFlagsAtStart);
  port::clear_bytes(m, w.at(kSpeed), 8);
  func_80036478(m, work + kTouch, 0, uint32_t(-96));
  const uint32_t table = load_u32(m, kapu::kClassRecords960);
  const uint32_t record = load_u32(m, table + 4 * w.get(kapu::kObjClass));
  const uint32_t life = port::load_u8(m, record + 24);
  w.set(kProbe, kGroundProbe);
  w.set(kLifeBefore, life);
  w.set(stage_common::kWorkStartHitPoints, life);
  w.set(stage_common::kWorkHitPoints, life);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t s = w.get(kSubtype);
  // QUIRK: a subtype above 3 leaves the state at 0, so the set-up runs
  // again every frame before the frame routine.
  if (s < kSubtypes) {
    w.set(kSubStateStep, 0);
    w.set(kapu::kObjState, 1);
    w.set(kBehaviour, kStartBehaviour[s]);
    func_800322A8(m, work, load_u32(m, kFirstAnims + 4 * s), 0);
  }
  return St05_leaper_main(m, work);
}

// The frame: the previous position, a random word, the touch test, the
// damage before the behaviour, a re-select to the flight, the animation,
// the shadow and the hit volume.
uint32_t St05_leaper_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjColour, kColourPlain);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kRandom, rand(m));
  if (w.get(kFlags) & kDying) {
    flags_set(w, 0, kTouching);
  } else {
    const uint32_t t = func_8003648C(m, work + kTouch, work);
    flags_set(w, t ? kTouching : 0, t ? 0 : kTouching);
  }
  if (w.get(kFlags) & kHurts) Foe_grunt_damage(m, kDamage, work);
  run_state(m, kBehaviours, work, kBehaviour.offset);
  if (w.get(kFlags) & kReselect) {
    const uint32_t b = w.get(kBehaviour);
    if (b < kBehaviourCount && b != kDeath) w.set(kBehaviour, kFlee);
    w.set(kSubStateStep, 0);
    flags_set(w, 0, kReselect);
  }
  if (w.get(kStagger) != 0) w.set(kStagger, uint32_t(w.get(kStagger) - 1));
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  }
  if (w.get(kObjFlags) & kVisible) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  if ((w.get(kObjFlags) & kAlive) && (w.get(kFlags) & kVolumeOn)) {
    copy8(m, work + kapu::kObjPos, work + kVolume);
    w.set(kVolumeY, uint32_t(w.get(kapu::kObjPosY) - kVolumeRise));
    func_800341BC(m, work + kVolume, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kHit.offset, kVolumeDeals, kVolumeExtra,
                  port::shl(w.get(kFlags) & kDying, 2));
  }
  return 0;
}

// The leaper hops forward.
uint32_t St05_leaper_hop_forward(module_instance* m, uint32_t work) { return hop(m, work, kForward); }
// The leaper hops back.
uint32_t St05_leaper_hop_back(module_instance* m, uint32_t work) { return hop(m, work, kBack); }
// The leaper's high leap.
uint32_t St05_leaper_high_leap(module_instance* m, uint32_t work) { return hop(m, work, kHighLeap); }

// Behaviour 3: thrown, two bounces, at rest when the animation comes round,
// then lying and smoking; a blow with bit 29 throws it again away from the
// blow. Released once far from the player.
uint32_t St05_leaper_death(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      throw_body(m, work);
      break;
    case 1:
    case 2:
      flight(m, work);
      break;
    case 3:
      if (w.get(kObjAnimPose) == 0) {
        w.set(kObjAnimNumber, kLyingAnim);
        w.set(kSubStateStep, 4);
      }
      break;
    case 4: {
      if (w.get(kHitTop) & kRethrowBit) {
        const uint32_t a = func_80031F84(m, work + kapu::kObjPos, work + kHitSource,
                                         uint32_t(w.get(kObjHeading)), 0);
        w.set(kObjHeading, a < kAhead ? a : (a & kHeadingMask) ^ kHalfTurn);
        throw_body(m, work);
        break;
      }
      const uint32_t cycle = w.get(kCycle);
      if (uint32_t(w.get(kTimer)) == port::load_u8(m, kSmokeClock + cycle) &&
          w.get(kBursts) <= kMaxBursts) {
        smoke(m, work, cycle);
        w.set(kCycle, (cycle + 1) & kCycles);
      }
      w.set(kTimer, uint32_t(w.get(kTimer) + 1) & kClockMask);
      break;
    }
    default:
      break;
  }
  w.set(kObjColour, kColourDying);
  // QUIRK: a work kept by bit 7 of its run flags lies there for good.
  if (w.get(kapu::kObjDistPl0) > kFar && !(w.get(kapu::kObjRunFlags) & kNeverFar))
    func_80031824(m, work);
  return 0;
}

// Behaviour 4: runs from the player; a wall or a rise of 17 puts it back
// and turns it about; one frame in 512 it hops; footsteps on frames 0 and 8.
uint32_t St05_leaper_flee(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    w.set(kObjAnimNumber, kRunAnim);
    w.set(kTurnStep, kRunTurn);
    w.set(kSpeed, kRunSpeed);
    w.set(kSubState, 1);
  }
  if (w.get(kSubState) == 1) {
    const uint32_t heading = uint32_t(w.get(kObjHeading));
    const uint32_t d = func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos, heading, kRunTurn);
    w.set(kObjHeading, (heading + d) & kHeadingMask);
    func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
    const uint32_t r = func_8004B414(m, work);
    const int32_t g = int32_t(func_80048E6C(m, work));
    w.set(kapu::kObjPosY, uint32_t(g));
    w.set(kapu::kObjPos16Y, port::shl(uint32_t(g), 16));
    if ((r & kWalls) || g - w.get(kapu::kObjPrevPosY) >= kLedge) {
      copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
      copy8(m, work + kapu::kObjPrevPos + 8, work + kapu::kObjPos + 8);
      copy8(m, work + kapu::kObjPrevPos + 16, work + kapu::kObjPos + 16);
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) & kHeadingMask) ^ kHalfTurn);
    }
    if ((w.get(kRandom) & kHopChance) == 0) {
      w.set(kSubStateStep, 0);
      w.set(kBehaviour, kHopForward);
    }
  }
  if ((w.get(kObjAnimPose) & kFootFrames) == 0) Sound_call2(m, kSoundStep, work + kapu::kObjPos);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_leaper,
    PORT_FN(0x8010C1A8, St05_leaper_dispatch),
    PORT_FN(0x8010C1F4, St05_leaper_init),
    PORT_FN(0x8010C37C, St05_leaper_main),
    PORT_FN(0x8010C6D0, St05_leaper_hop_forward),
    PORT_FN(0x8010C8A0, St05_leaper_hop_back),
    PORT_FN(0x8010CA98, St05_leaper_death),
    PORT_FN(0x8010CE38, St05_leaper_flee),
    PORT_FN(0x8010CFC4, St05_leaper_high_leap))

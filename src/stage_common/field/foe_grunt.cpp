#include "src/stage_common/field/foe_grunt.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjColour;
using kapu::kObjFlags;
using kapu::kObjHeading;

// The class records (the 960-byte works' word): a record's +24 is the
// starting hit points, +25 the stagger threshold.
constexpr field<uint8_t> kClassStartLife{24};
constexpr field<uint8_t> kClassStaggerLimit{25};

// Set-up values.
constexpr uint32_t kScale = 512;
constexpr uint32_t kColourPlain = 0x4210;
constexpr uint32_t kColourHit = 0x7FFF;
constexpr uint32_t kColourDown = 6412;
constexpr uint32_t kFlagsAtInit = 270;  // body on, vulnerable, staggers, awake
constexpr uint32_t kReceiverKind = 0;
constexpr uint32_t kReceiverSize = uint32_t(-96);
constexpr uint32_t kLifeFrames = 300;
// The state word (+8..+11) of the three known variants: mode 1 with the
// first behaviour, step and sub-counter 0.
constexpr uint32_t kStartWait = 0x0001;
constexpr uint32_t kStartLeapBack = 0x0201;
constexpr uint32_t kStartFall = 0x0301;

// The frame.
constexpr uint32_t kFarSquared = 0x800000;  // about 2896 units
constexpr uint32_t kNeverFar = 0x80;        // run flag: never removed for distance
constexpr uint32_t kAlive = 0x01;           // flags bit 0
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kShadowC = 0;
constexpr int32_t kBodyRise = 40;
constexpr uint32_t kBodySize = 40;
constexpr uint32_t kBodyFlagsA = 0;
constexpr uint32_t kBodyFlagsB = 0x8000;
constexpr uint32_t kBodyDeals = 0x4000000;
constexpr uint32_t kBodyExtra = 0x800000;
constexpr uint32_t kBodyMark = 128;

// The hit word.
constexpr uint32_t kHitAmount = 0xFFFFFF;
constexpr uint32_t kHitDamage = 0xFFFF;
constexpr uint32_t kHitKinds = 0x38000000;
constexpr uint32_t kHitKnockBack = 0x20000000;

// Sounds.
constexpr uint32_t kSoundHit = 160;
constexpr uint32_t kSoundRefused = 163;
constexpr uint32_t kSoundLand = 218;

// Animations.
constexpr uint32_t kAnimWait = 0;
constexpr uint32_t kAnimFall = 4;
constexpr uint32_t kAnimLying = 5;
constexpr uint32_t kAnimRun = 9;
constexpr uint32_t kAnimJumpCrouch = 33;
constexpr uint32_t kAnimJumpAir = 34;
constexpr uint32_t kAnimJumpLand = 35;
constexpr uint32_t kAnimLeapCrouch = 37;
constexpr uint32_t kAnimLeapAir = 38;
constexpr uint32_t kAnimLeapLand = 39;
constexpr uint32_t kAnimLeapRecover = 40;

// Jumps and the fall.
constexpr uint32_t kInFlight = 7;
constexpr uint32_t kJumpEnded = 6;
constexpr uint32_t kBackToFlee = kGruntAwake | kGruntStaggers | kGruntReturn;
constexpr int32_t kCrouchFrames = 3;
constexpr uint32_t kContactWall = 0xF00;
constexpr uint32_t kContactGround = 0x1000;
constexpr uint32_t kSixteenths = 16;
constexpr uint32_t kHalfTurn = 0x800;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kAttackerAhead = 0x10000;  // func_80031F84 below this: within a quarter turn
constexpr uint32_t kFallGravity = 128;
constexpr int32_t kLaunchSpeed = 256;
constexpr int32_t kLaunchRise = -768;
constexpr int32_t kBounceSpeed = 96;
constexpr int32_t kBounceRise = -512;
constexpr int32_t kMaxBlasts = 2;  // a fourth landing explosion is never made
constexpr uint32_t kBlastCount = 1;
constexpr uint32_t kSmokeRows = 3;     // mask of the smoke row +11
constexpr uint32_t kSmokeClock = 63;   // mask of the smoke clock

// A jump's numbers: run-up speeds, animations, the flight's start and the
// term its vertical speed counts down from, the landing pause.
struct jump_shape {
  int32_t speed;
  uint32_t crouch, air, land;
  int32_t flight_start;
  int32_t rise_base;
  int32_t land_frames;
};
constexpr jump_shape kForwardJump{13, kAnimJumpCrouch, kAnimJumpAir, kAnimJumpLand, 6, 32, 18};
constexpr jump_shape kLeapBack{-11, kAnimLeapCrouch, kAnimLeapAir, kAnimLeapLand, 10, 64, 38};
constexpr int32_t kJumpRise = -24;
constexpr int32_t kRiseStep = 8;
constexpr int32_t kLeapRecoverFrames = 16;

// Flee.
constexpr int32_t kFleeDrift = 24;
constexpr int32_t kFleeSpeed = 192;
constexpr uint32_t kFleeTurn = 24;
constexpr int32_t kLedge = 17;
constexpr uint32_t kJumpChance = 0x1FF;  // one frame in 512 on average

// The 72-byte works a grunt makes: debris of a death, smoke of the body.
constexpr uint32_t kDebris = 899;  // class 0x83, subtype 3
constexpr uint32_t kDebrisFlags = 1;
constexpr uint32_t kSmoke = 131;   // class 0x83, subtype 0
constexpr uint32_t kSmokeFlags = 3;
constexpr uint32_t kPuffs = 4;
constexpr int32_t kPuffRise = 12;
constexpr uint32_t kJointBytes = 8;

uint32_t class_record(module_instance* m, uint32_t obj) {
  const uint32_t table = load_u32(m, kapu::kClassRecords960);
  return load_u32(m, table + 4 * guest_rec{m, obj}.get(kapu::kObjClass));
}

void set_flags(guest_rec w, uint32_t set, uint32_t clear) {
  w.set(kGruntFlags, (w.get(kGruntFlags) & ~clear) | set);
}

void become(guest_rec w, uint32_t behaviour) {
  w.set(kGruntSubStateStep, 0);
  w.set(kGruntBehaviour, behaviour);
}

// Up to four 72-byte works at the joints named by the four bytes at
// `joints`, each 12 units above the one before; the chain stops at the
// first pool-full answer.
void spawn_puffs(module_instance* m, uint32_t obj, uint32_t joints, uint32_t class_subtype,
                 uint32_t flags) {
  for (uint32_t k = 0; k < kPuffs; ++k) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) return;
    guest_rec e{m, fx};
    e.set(kapu::kObjClassSubtype, class_subtype);
    e.set(kObjFlags, flags);
    guest_rec joint{m, obj + kapu::kObjJoints + kJointBytes * port::load_u8(m, joints + k)};
    guest_rec pos = e.sub(kapu::kSmallPos);
    pos.set(kapu::kSvX, uint32_t(joint.get(kapu::kSvX)));
    pos.set(kapu::kSvY, uint32_t(joint.get(kapu::kSvY) - kPuffRise * int32_t(k)));
    pos.set(kapu::kSvZ, uint32_t(joint.get(kapu::kSvZ)));
  }
}

// Counts the behaviour counter down; true when it went below 0.
bool count_down(guest_rec w) {
  const int32_t n = w.get(kGruntCounter) - 1;
  w.set(kGruntCounter, uint32_t(n));
  return n < 0;
}

// The flight of a jump at term t: the vertical speed counts up by 8 a
// frame from the shape's start; a wall stops the forward speed, the ground
// lands it once the arc has come down (t below 1).
void jump_flight(module_instance* m, uint32_t obj, const jump_shape& s, int32_t t) {
  guest_rec w{m, obj};
  w.set(kGruntCounter, uint32_t(t));
  w.set(kGruntVSpeed, uint32_t(s.rise_base - kRiseStep * t));
  func_8002FEA4(m, obj, uint32_t(w.get(kGruntSpeed)) * kSixteenths,
                uint32_t(w.get(kGruntVSpeed)) * kSixteenths, 0);
  const uint32_t r = func_8004B414(m, obj);
  if (r & kContactWall) w.set(kGruntSpeed, 0);
  if ((r & kContactGround) && t < 1) {
    w.set(kObjAnimNumber, s.land);
    w.set(kGruntCounter, uint32_t(s.land_frames));
    w.set(kGruntSubState, 3);
  }
}

// Steps 0 to 2 of a jump: the crouch, a nudge in its last two frames, then
// the flight.
bool jump_start_and_fly(module_instance* m, uint32_t obj, const jump_shape& s) {
  guest_rec w{m, obj};
  switch (w.get(kGruntSubState)) {
    case 0:
      w.set(kGruntAirMark, kInFlight);
      w.set(kGruntSpeed, uint32_t(s.speed));
      w.set(kGruntVSpeed, uint32_t(kJumpRise));
      w.set(kObjAnimNumber, s.crouch);
      w.set(kGruntSubState, 1);
      w.set(kGruntFlightClock, 0);
      w.set(kGruntCounter, kCrouchFrames);
      set_flags(w, 0, kGruntStaggers);
      return true;
    case 1:
      if (count_down(w)) {
        w.set(kGruntSubState, 2);
        w.set(kObjAnimNumber, s.air);
        jump_flight(m, obj, s, s.flight_start);
      } else if (w.get(kGruntCounter) <= 1) {
        func_8002FEA4(m, obj, uint32_t(w.get(kGruntSpeed)), uint32_t(w.get(kGruntVSpeed)), 0);
        func_8004B414(m, obj);
      }
      return true;
    case 2:
      jump_flight(m, obj, s, w.get(kGruntCounter) - 1);
      return true;
    default:
      return false;
  }
}

// The end of a jump: awake, staggerable and back to fleeing.
void jump_end(guest_rec w) {
  w.set(kGruntAirMark, kJumpEnded);
  set_flags(w, kBackToFlee, 0);
}

// A fall's flight: raw speeds and gravity; a wall turns the body round, the
// ground bounces it (the first landing of a later fall explodes) and moves
// the step on.
void fall_flight(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  func_8002FEA4(m, obj, uint32_t(w.get(kGruntSpeed)), uint32_t(w.get(kGruntVSpeed)), 0);
  w.set(kGruntVSpeed, uint32_t(w.get(kGruntVSpeed) + w.get(kGruntGravity)));
  const uint32_t r = func_8004B414(m, obj);
  if (r == 0) return;
  if (r & kContactWall) w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) & kHeadingMask) ^ kHalfTurn);
  if (!(r & kContactGround)) return;
  if (!(w.get(kGruntFlags) & kGruntLanded)) {
    set_flags(w, kGruntLanded, 0);
    if ((w.get(kGruntFlags) & kGruntLandedBefore) && w.get(kGruntBlasts) <= kMaxBlasts) {
      w.set(kGruntBlasts, uint32_t(w.get(kGruntBlasts) + 1));
      func_80047228(m, obj, obj + kapu::kObjPos, kBlastCount);
    }
    set_flags(w, kGruntLandedBefore, 0);
  }
  Sound_call2(m, kSoundLand, obj + kapu::kObjPos);
  w.set(kGruntSpeed, uint32_t(kBounceSpeed));
  w.set(kGruntVSpeed, uint32_t(kBounceRise));
  w.set(kGruntSubState, w.get(kGruntSubState) + 1);
}

// A fall's launch: up and away, flags of a fall, then its first flight.
void fall_launch(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  w.set(kGruntAirMark, kInFlight);
  w.set(kObjAnimNumber, kAnimFall);
  w.set(kGruntSubState, 1);
  w.set(kGruntSubCounter, 0);
  w.set(kGruntGravity, kFallGravity);
  w.set(kGruntSpeed, uint32_t(kLaunchSpeed));
  w.set(kGruntVSpeed, uint32_t(kLaunchRise));
  w.set(kGruntFlightClock, 0);
  w.set(kGruntCounter, 0);
  set_flags(w, kGruntFalling, kGruntVulnerable | kGruntStaggers | kGruntLanded);
  Sound_call2(m, kSoundKnockBack, obj + kapu::kObjPos);
  fall_flight(m, obj);
}

}  // namespace

// The grunt's set-up: drawn and bound, upright, its scale and plain colour,
// its hit, counter and speed words cleared, its receiver, life timer and
// hit points from its class record; by its variant it starts waiting,
// leaping back awake or falling, and its first frame runs at once.
uint32_t Foe_grunt_init(module_instance* m, const foe_grunt_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, obj, 0);
  w.set(kGruntTurnWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kObjColour, kColourPlain);
  w.set(kGruntBlasts, 0);
  port::clear_bytes(m, w.at(kGruntHit), 8);
  port::clear_bytes(m, w.at(kGruntCounter), 8);
  w.set(kGruntFlags, kFlagsAtInit);
  port::clear_bytes(m, w.at(kGruntSpeed), 8);
  func_80036478(m, obj + kGruntReceiver, kReceiverKind, kReceiverSize);
  w.set(kGruntLifeTimer, kLifeFrames);
  const uint32_t life = guest_rec{m, class_record(m, obj)}.get(kClassStartLife);
  w.set(kGruntLifeBefore, life);
  w.set(kGruntStartLife, life);
  w.set(kGruntLife, life);
  w.set(kGruntAnimTable, c.animations);
  w.set(kapu::kObjExamineBox, 0);
  switch (w.get(kGruntVariant)) {
    case 0:
      w.set(kapu::kObjStateWord, kStartWait);
      func_800322A8(m, obj, kAnimWait, 0);
      break;
    case 1:
      w.set(kapu::kObjStateWord, kStartLeapBack);
      set_flags(w, 0, kGruntAwake);
      func_800322A8(m, obj, kAnimWait, 0);
      break;
    case 2:
      w.set(kapu::kObjStateWord, kStartFall);
      func_800322A8(m, obj, kAnimWait, 0);
      break;
    default:
      // QUIRK: any other variant stays in mode 0 and is set up again on
      // the next frame.
      break;
  }
  return Foe_grunt_main(m, c, obj);
}

// The grunt's frame: damage, its behaviour, ground and hit volume.
uint32_t Foe_grunt_main(module_instance* m, const foe_grunt_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kObjColour, kColourPlain);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, obj);
  w.set(kGruntRandom, rand(m));
  const uint32_t awake = kGruntAwake | kGruntVulnerable;
  if ((w.get(kGruntFlags) & awake) == awake) Foe_grunt_damage(m, c, obj);
  // QUIRK: the behaviour byte indexes the table unchecked.
  run_state(m, c.behaviours, obj, kGruntBehaviour.offset);

  if (w.get(kGruntFlags) & kGruntReturn) {
    const uint32_t b = w.get(kGruntBehaviour);
    if (b < 5 && b != kGruntFall) become(w, kGruntFlee);
    set_flags(w, 0, kGruntReturn);
  }
  if (w.get(kGruntLifeTimer) == 0 && w.get(kapu::kObjDistPl0) > kFarSquared &&
      !(w.get(kapu::kObjRunFlags) & kNeverFar))
    func_80031824(m, obj);
  if (w.get(kGruntStagger) != 0) w.set(kGruntStagger, uint32_t(w.get(kGruntStagger) - 1));
  if (w.get(kGruntLifeTimer) != 0) w.set(kGruntLifeTimer, uint32_t(w.get(kGruntLifeTimer) - 1));

  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032488(m, obj);
  } else {
    func_800322A8(m, obj, w.get(kObjAnimNumber), 0);
  }
  if (w.get(kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, obj, kShadowSize, kShadowB, kShadowC);
  if ((w.get(kObjFlags) & kAlive) && (w.get(kGruntFlags) & kGruntBodyOn)) {
    copy8(m, obj + kapu::kObjPos, obj + kGruntBody);
    w.set(kGruntBodyY, uint32_t(w.get(kapu::kObjPosY) - kBodyRise));
    func_800341BC(m, obj + kGruntBody, kBodySize, kBodyFlagsA, kBodyFlagsB, w.get(kapu::kObjSlotId),
                  obj + kGruntHit.offset, kBodyDeals, kBodyExtra, kBodyMark);
  }
  return 0;
}

// The grunt takes a blow.
uint32_t Foe_grunt_damage(module_instance* m, const foe_grunt_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  const uint32_t hit = w.get(kGruntHit);
  if ((hit & kHitAmount) == 0) return 0;
  const uint32_t pos = obj + kapu::kObjPos;
  if (!(hit & kHitKinds)) {
    Sound_call2(m, kSoundRefused, pos);
    return 0;
  }
  const uint32_t damage = hit & kHitDamage;
  w.set(kGruntLifeBefore, uint32_t(w.get(kGruntLife)));
  w.set(kGruntLife, uint32_t(w.get(kGruntLife)) - damage);
  if (w.get(kGruntLife) <= 0) {
    w.set(kGruntLife, 0xFFFF);
    w.set(kGruntLifeBefore, 0xFFFF);
    set_flags(w, 0, kGruntVulnerable | kGruntStaggers);
    spawn_puffs(m, obj, c.debris_joints, kDebris, kDebrisFlags);
    become(w, kGruntFall);
  }
  if (!(w.get(kGruntFlags) & kGruntStaggers)) {
    Sound_call2(m, kSoundHit, pos);
  } else {
    w.set(kGruntStagger, uint32_t(w.get(kGruntStagger)) + damage);
    const int32_t limit = int32_t(guest_rec{m, class_record(m, obj)}.get(kClassStaggerLimit));
    if ((hit & kHitKnockBack) || w.get(kGruntStagger) >= limit) {
      Sound_call2(m, kSoundKnockBack, pos);
      const uint32_t r =
          func_80031F84(m, pos, obj + kGruntHitSource, uint32_t(w.get(kObjHeading)), 0);
      w.set(kGruntStagger, 0);
      w.set(kObjHeading, r + kHalfTurn);
      w.set(kGruntBehaviour, r < kAttackerAhead ? kGruntLeapBack : kGruntJump);
    }
    w.set(kGruntSubStateStep, 0);
  }
  w.set(kObjColour, kColourHit);
  return 0;
}

// The grunt stands until struck or signalled awake.
uint32_t Foe_grunt_wait(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kGruntSubState) == 0) {
    w.set(kObjAnimNumber, kAnimWait);
    w.set(kGruntSubState, 1);
  }
  if (w.get(kGruntSubState) == 1 &&
      ((w.get(kGruntFlags) & kGruntSignal) || (w.get(kGruntHit) & kHitAmount)))
    set_flags(w, kGruntReturn, 0);
  return 0;
}

// The grunt crouches, jumps forward, lands and recovers.
uint32_t Foe_grunt_jump(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (jump_start_and_fly(m, obj, kForwardJump)) return 0;
  if (w.get(kGruntSubState) == 3 && count_down(w)) jump_end(w);
  return 0;
}

// The grunt leaps back.
uint32_t Foe_grunt_leap_back(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (jump_start_and_fly(m, obj, kLeapBack)) return 0;
  if (w.get(kGruntSubState) == 3 && count_down(w)) {
    w.set(kObjAnimNumber, kAnimLeapRecover);
    w.set(kGruntCounter, kLeapRecoverFrames);
    w.set(kGruntSubState, 4);
  } else if (w.get(kGruntSubState) == 4 && count_down(w)) {
    jump_end(w);
  }
  return 0;
}

namespace {

// How a copy's fall differs: whether the settling body waits for the frame
// record's first byte to be 0 (else non-zero), and whether the smoke row
// moves on only while smoke may still come.
struct fall_shape {
  bool settle_on_zero;
  bool rows_with_smoke_only;
};
constexpr fall_shape kFieldFall{false, false};
constexpr fall_shape kCityFall{true, true};

void fall_step(module_instance* m, const foe_grunt_tables& c, uint32_t obj, const fall_shape& s) {
  guest_rec w{m, obj};
  switch (w.get(kGruntSubState)) {
    case 0:
      fall_launch(m, obj);
      break;
    case 1:
    case 2:
      fall_flight(m, obj);
      break;
    case 3:
      if ((w.get(kapu::kObjAnimPose) == 0) == s.settle_on_zero) {
        w.set(kObjAnimNumber, kAnimLying);
        w.set(kGruntSubState, 4);
        w.set(kGruntSubCounter, 0);
      }
      break;
    case 4: {
      if (w.get(kGruntHit) & kHitKnockBack) {
        const uint32_t r = func_80031F84(m, obj + kapu::kObjPos, obj + kGruntHitSource,
                                         uint32_t(w.get(kObjHeading)), 0);
        w.set(kObjHeading, r < kAttackerAhead ? r : (r & kHeadingMask) ^ kHalfTurn);
        fall_launch(m, obj);
        break;
      }
      const uint32_t row = w.get(kGruntSubCounter);
      if (uint32_t(w.get(kGruntCounter)) == port::load_u8(m, c.smoke_clock + row)) {
        const bool smokes = w.get(kGruntBlasts) <= kMaxBlasts;
        if (smokes) spawn_puffs(m, obj, c.smoke_joints + 4 * row, kSmoke, kSmokeFlags);
        if (smokes || !s.rows_with_smoke_only) w.set(kGruntSubCounter, (row + 1) & kSmokeRows);
      }
      w.set(kGruntCounter, uint32_t(w.get(kGruntCounter) + 1) & kSmokeClock);
      break;
    }
    default:
      break;
  }
  w.set(kObjColour, kColourDown);
}

}  // namespace

// The grunt is knocked down: it flies, bounces and lies smoking.
uint32_t Foe_grunt_fall(module_instance* m, const foe_grunt_tables& c, uint32_t obj) {
  fn_frame f(m);
  fall_step(m, c, obj, kFieldFall);
  return 0;
}

// The grunt lies down.
uint32_t Foe_grunt_down(module_instance* m, const foe_grunt_tables& c, uint32_t obj) {
  fn_frame f(m);
  fall_step(m, c, obj, kCityFall);
  return 0;
}

// The grunt runs away from the player, turning at walls and ledges.
uint32_t Foe_grunt_flee(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kGruntSubState) == 0) {
    w.set(kObjAnimNumber, kAnimRun);
    w.set(kGruntDrift, uint32_t(kFleeDrift));
    w.set(kGruntSpeed, uint32_t(kFleeSpeed));
    w.set(kGruntSubState, 1);
  }
  if (w.get(kGruntSubState) == 1) {
    const uint32_t facing = uint32_t(w.get(kObjHeading));
    const uint32_t away = func_80031BEC(m, kapu::kPl00Work + kapu::kObjPos, obj + kapu::kObjPos,
                                        facing, kFleeTurn);
    w.set(kObjHeading, (facing + away) & kHeadingMask);
    func_8002FEA4(m, obj, uint32_t(w.get(kGruntSpeed)), 0, 0);
    const uint32_t r = func_8004B414(m, obj);
    const int32_t g = int32_t(func_80048E6C(m, obj));
    w.set(kapu::kObjPosY, uint32_t(g));
    w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
    if ((r & kContactWall) ||
        int32_t(abs(m, uint32_t(g - w.get(kapu::kObjPrevPosY)))) >= kLedge) {
      copy8(m, obj + kapu::kObjPrevPos, obj + kapu::kObjPos);
      copy8(m, obj + kapu::kObjPrevPos + 8, obj + kapu::kObjPos + 8);
      copy8(m, obj + kapu::kObjPrevPos + 16, obj + kapu::kObjPos + 16);
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) & kHeadingMask) ^ kHalfTurn);
    }
  }
  if ((w.get(kGruntRandom) & kJumpChance) == 0) become(w, kGruntJump);
  return 0;
}

}  // namespace stage_common

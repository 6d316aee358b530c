#include "src/stage_common/field/foe_turret.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/sprite_shot_fields.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"

#include <initializer_list>

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kPl00Work;

constexpr field<uint8_t> kVariant = kapu::kObjSubtype;
constexpr field<uint8_t> kMode = kapu::kObjState;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint16_t> kModeBehaviour{8};
constexpr field<uint16_t> kBehaviourSub{9};
constexpr field<uint32_t> kMotion{120};
constexpr field<uint32_t> kDistance2 = kapu::kObjDistPl0;  // squared distance to the first player
constexpr field<int16_t> kLifeBefore{178};
constexpr uint32_t kJointBurst = kapu::kObjPartPos, kJointBody = kJointBurst + 2 * kapu::kSvectorSize,
                   kJointMuzzle = kJointBurst + 3 * kapu::kSvectorSize;
constexpr uint32_t kVolumePoint = 776;
constexpr uint32_t kJointAngles = 784;
constexpr uint32_t kZero792 = 792;
constexpr uint32_t kTurretAngles = 800;
constexpr field<int16_t> kTurretTurn{802};
constexpr field<int16_t> kPrevTurret0{92};  // +800 and +802 at the frame's start
constexpr field<int16_t> kPrevTurret1{94};
constexpr field<int16_t> kTurret0{800};
constexpr field<int16_t> kElevationHalf{808};
constexpr uint32_t kHitRecord = 816;
constexpr field<uint32_t> kHit{kHitRecord};
constexpr uint32_t kSight = 824;
constexpr field<uint32_t> kSolvedAt{840};
constexpr uint32_t kCone = 844;
constexpr field<uint32_t> kConeWord{844};
constexpr field<uint16_t> kConeLast{848};
constexpr uint32_t kConeOut = 852;
constexpr field<uint16_t> kPower{868};
constexpr field<uint32_t> kSpeedWord{870};
constexpr field<int16_t> kShotSpeed{870};
constexpr field<int16_t> kTargetElevation{872};
constexpr field<uint8_t> kState{874};
constexpr uint8_t kWasHit = 0x04, kActive = 0x08, kSeen = 0x10;
constexpr field<uint8_t> kMemory{875};
constexpr field<uint16_t> kMemoryRearm{875};
constexpr field<uint8_t> kRearm{876};
constexpr field<uint16_t> kRearmShots{876};
constexpr field<uint8_t> kShots{877};
constexpr field<uint16_t> kShotsPause{877};
constexpr field<uint8_t> kPause{878};
constexpr field<uint8_t> kSoundCount{880};

constexpr field<uint8_t> kClassHitPoints{8};
constexpr field<uint8_t> kClassPower{10};
constexpr uint32_t kScratchJoints = 0x1F800120;
constexpr uint32_t kJointBytes = 8;
constexpr uint16_t kColourPlain = 0x4210, kColourHit = 0x7FFF;

constexpr uint32_t kSoundTurn = 327, kSoundFire = 328, kSoundHit = 160;
constexpr uint32_t kSoundGap = 10;
constexpr uint32_t kVolumeSize = 160;
constexpr uint32_t kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeKind = 0x4080000;
constexpr uint32_t kShadowSize = 80, kShadowScale = 512;
constexpr uint32_t kTurretSightKind = 12;
constexpr int32_t kTurretSightSize = -96;
constexpr uint32_t kRemember = 180;
constexpr uint32_t kNear = 32769, kFar = 0xA20000;
constexpr uint32_t kInCone = 0x02;
constexpr uint32_t kTurnRate = 16;
constexpr uint32_t kBurstShots = 3;
constexpr uint32_t kShotPause = 70;
constexpr uint32_t kTurnWhilePausing = 59;
constexpr uint32_t kRearmWord = 0x033C;  // re-arm 60, three shots
constexpr uint32_t kSpeedStart = 40;
constexpr uint32_t kFallTerm = 172;
constexpr int32_t kAimDrop = 80;
constexpr int32_t kMaxStep = 32;
constexpr uint32_t kUpperHalf = 0x800;
constexpr int32_t kStraightDown = 4095;  // treated apart
constexpr uint32_t kBehaviourDie = 3;
constexpr uint32_t kModeRelease = 2;

guest_rec joint(module_instance* m, uint32_t obj, uint32_t at) { return guest_rec{m, obj + at}; }
uint32_t turret_heading(guest_rec& w) {
  return uint32_t(w.get(kObjHeading) + w.get(kTurretTurn));
}
void player_target_here(module_instance* m) { copy8(m, kapu::kPl0Pos, kapu::kPl0Target); }

// The turret's turn toward the player, at most 16 a frame.
void turn_turret(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  const uint32_t step = func_80031BEC(m, obj + kObjPos, kapu::kPl0Pos, turret_heading(w) & 0xFFF,
                                      kTurnRate);
  w.set(kTurretTurn, (uint32_t(w.get(kTurretTurn)) + step) & 0xFFF);
}

// The player in the turret's cone (the player's target point refreshed,
// the turret's at its body).
uint32_t cone_test(module_instance* m, uint32_t obj) {
  guest_rec w{m, obj};
  player_target_here(m);
  copy8(m, obj + kJointBody, obj + kapu::kObjTarget);
  return func_80030628(m, obj, kPl00Work, obj + kCone, obj + kConeOut, turret_heading(w));
}

bool high(int32_t v) { return (uint32_t(v) & kUpperHalf) != 0; }
int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

// The frame: colour and frame-start copies, the mode routine, the joints,
// the shadow, and while active the turning sound and the body's attack
// volume; the hit word is cleared.
uint32_t Foe_shooter2_main(module_instance* m, const turret_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kapu::kObjColour, kColourPlain);
  copy8(m, obj + kObjPos, obj + kapu::kObjPrevPos);
  copy8(m, obj + kapu::kObjPos16, obj + kapu::kObjPrevPos16);
  copy8(m, obj + kapu::kObjPos16 + 8, obj + kapu::kObjPrevPos16 + 8);
  copy8(m, obj + kTurretAngles, obj + kPrevTurret0.offset);
  call_address(m, load_u32(m, c.modes + 4 * w.get(kMode)), obj);
  func_80017684(m, obj + kJointAngles, kScratchJoints, kJointBytes);
  func_8003346C(m, obj);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, obj, kShadowSize, kShadowScale, 0);
  if (w.get(kState) & kActive) {
    if (w.get(kPrevTurret0) == w.get(kTurret0) && w.get(kPrevTurret1) == w.get(kTurretTurn)) {
      w.set(kSoundCount, 0);
    } else if (w.get(kSoundCount) == 0) {
      Sound_call2(m, kSoundTurn, obj + kObjPos);
      w.set(kSoundCount, kSoundGap);
    } else {
      w.set(kSoundCount, w.get(kSoundCount) - 1);
    }
    copy8(m, obj + kJointBody, obj + kVolumePoint);
    func_800341BC(m, obj + kVolumePoint, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                  obj + kHitRecord, w.get(kPower) | kVolumeKind, 0, 0);
  }
  w.set(kHit, 0);
  return 0;
}

// Mode 0: the model, scale 512, the cone and sight records, the class's
// hit points and power, shot speed 40; mode 1, watching.
uint32_t Foe_shooter2_init(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, obj, 0);
  w.set(kState, kActive);
  for (auto s : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(s, 512);
  w.set(kapu::kObjColour, 0);
  w.set(kConeLast, 4);
  w.set(kConeWord, 0x00090002);
  for (uint32_t at : {kHitRecord, uint32_t(kElevationHalf.offset), kTurretAngles, kZero792,
                      kJointAngles}) {
    store_u32(m, obj + at, 0);
    store_u32(m, obj + at + 4, 0);
  }
  w.set(kSoundCount, 0);
  w.set(kMemoryRearm, 0);
  w.set(kSpeedWord, kSpeedStart);
  w.set(kSolvedAt, w.get(kDistance2));
  const uint32_t record = load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * w.get(kapu::kObjClass));
  w.set(kPower, guest_rec{m, record}.get(kClassPower));
  func_80036478(m, obj + kSight, kTurretSightKind, uint32_t(kTurretSightSize));
  w.set(kapu::kObjColour, kColourPlain);
  w.set(kapu::kObjSubState, 0);
  w.set(kModeBehaviour, 1);
  w.set(kMotion, 0);
  const uint32_t life = guest_rec{m, record}.get(kClassHitPoints) * 16;
  w.set(stage_common::kWorkHitPoints, life);
  w.set(stage_common::kWorkStartHitPoints, life);
  w.set(kLifeBefore, life);
  return 0;
}

// Mode 1: the sight along the turret, the damage of a hit (death at 0 or
// below, else sound 160), then the behaviour.
uint32_t Foe_shooter2_act(module_instance* m, const turret_tables& c, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  const uint32_t seen = func_800364B0(m, obj + kSight, obj, turret_heading(w));
  w.set(kState, seen != 0 ? ((w.get(kState) & 0xEB) | kSeen) : (w.get(kState) & 0xEF));
  const uint32_t t = w.get(kHit) & 0xFFFFFF;
  if (t != 0) {
    w.set(kapu::kObjColour, kColourHit);
    w.set(kLifeBefore, uint32_t(w.get(stage_common::kWorkHitPoints)));
    w.set(kState, w.get(kState) | kWasHit);
    w.set(stage_common::kWorkHitPoints, uint32_t(w.get(stage_common::kWorkHitPoints)) - t);
    if (w.get(stage_common::kWorkHitPoints) <= 0) {
      w.set(kBehaviourSub, kBehaviourDie);
      w.set(kState, (w.get(kState) & 0xF7) | kWasHit);
    } else {
      Sound_call2(m, kSoundHit, obj + kObjPos);
    }
  }
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kBehaviour)), obj);
  return 0;
}

// Behaviour 0: seen, it remembers the player 180 frames and starts a burst
// when the player is in its cone at a squared distance in [32769,
// 0xA20000) and it is re-armed; seen, remembered or hit, the turret turns
// and the barrel aims.
uint32_t Foe_shooter2_watch(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kRearm) != 0) w.set(kRearm, w.get(kRearm) - 1);
  if (w.get(kState) & kSeen) {
    w.set(kMemory, kRemember);
    const uint32_t d2 = w.get(kDistance2);
    if (d2 >= kNear && d2 < kFar) {
      const uint32_t r = cone_test(m, obj);
      if ((r & kInCone) && w.get(kRearm) == 0) {
        w.set(kBehaviour, 1);
        w.set(kShotsPause, kBurstShots);
      }
    }
  } else if (w.get(kMemory) != 0) {
    w.set(kState, w.get(kState) | kSeen);
    w.set(kMemory, w.get(kMemory) - 1);
  }
  if (!(w.get(kState) & (kWasHit | kSeen))) return 0;
  turn_turret(m, obj);
  Foe_shooter2_aim(m, obj);
  return 0;
}

// Behaviour 1: one lobbed shot from the muzzle at the player in the cone
// (else at the point on the turret's line at the player's distance), the
// muzzle flash, then the pause of 70 frames.
// QUIRK: the squared distance +128 is overwritten by the plain distance
// when the player is outside the cone, as the game's own does.
uint32_t Foe_shooter2_fire(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kShots) == 0) return 0;
  turn_turret(m, obj);
  const uint32_t p = func_80031518(m);
  if (p != 0) {
    Sound_call2(m, kSoundFire, obj + kObjPos);
    guest_rec s{m, p}, mz = joint(m, obj, kJointMuzzle);
    s.set(kLobShotKind, kLobAnimated | kLobSmall);
    s.set(kapu::kObjRoutine, 0);
    s.set(kapu::kObjClass, 1);
    s.set(kapu::kObjFlags, 3);
    copy_xyz(m, obj + kJointMuzzle, p + kObjPos);
    s.set(kapu::kObjPos16X, mz.get(kapu::kSvX) << 16);
    s.set(kapu::kObjPos16Y, mz.get(kapu::kSvY) << 16);
    s.set(kapu::kObjPos16Z, mz.get(kapu::kSvZ) << 16);
    const uint32_t r = cone_test(m, obj);
    guest_rec aim{m, kapu::kPl0Target}, pl{m, kapu::kPl0Pos};
    if (r & kInCone) {
      aim.set(kapu::kSvX, uint32_t(pl.get(kapu::kSvX)));
      aim.set(kapu::kSvY, uint32_t(pl.get(kapu::kSvY) - kAimDrop));
      aim.set(kapu::kSvZ, uint32_t(pl.get(kapu::kSvZ)));
    } else {
      const int32_t d = int32_t(SquareRoot0(m, w.get(kDistance2)));
      w.set(kDistance2, uint32_t(d));
      const uint32_t a = turret_heading(w) + 2048;
      aim.set(kapu::kSvX, uint32_t(w.get(kapu::kObjPosX) + ((int32_t(rsin(m, a)) * d) >> 12)));
      aim.set(kapu::kSvY, uint32_t(pl.get(kapu::kSvY) - kAimDrop));
      aim.set(kapu::kSvZ, uint32_t(w.get(kapu::kObjPosZ) + ((int32_t(rcos(m, a)) * d) >> 12)));
    }
    func_80030968(m, p, kPl00Work, uint32_t(w.get(kShotSpeed)), 0, kFallTerm);
    Foe_shooter2_aim(m, obj);
    if (const uint32_t e = func_80031618(m)) {
      guest_rec fx{m, e};
      fx.set(kapu::kObjClassSubtype, 0x0083);
      fx.set(kapu::kObjFlags, 3);
      copy_xyz(m, obj + kJointMuzzle, e + kapu::kObjPos16);
    }
  }
  w.set(kBehaviour, 2);
  w.set(kPause, kShotPause);
  w.set(kShots, w.get(kShots) - 1);
  return 0;
}

// Behaviour 2: the pause (the turret tracking in its last 60 frames), then
// the next shot, or back to watching, re-armed after 60 frames.
uint32_t Foe_shooter2_pause(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if ((w.get(kState) & (kWasHit | kSeen)) && w.get(kPause) <= kTurnWhilePausing) {
    turn_turret(m, obj);
    Foe_shooter2_aim(m, obj);
  }
  if (w.get(kPause) != 0) {
    w.set(kPause, w.get(kPause) - 1);
    return 0;
  }
  if (w.get(kShots) != 0) {
    w.set(kBehaviour, 1);
  } else {
    w.set(kBehaviour, 0);
    w.set(kRearmShots, kRearmWord);
  }
  return 0;
}

// Behaviour 3: the death burst at the body; variant 0 is thrown off as a
// wreck (class 0, routine 1), others are freed next frame.
uint32_t Foe_shooter2_die(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (const uint32_t e = func_80031618(m)) {
    guest_rec fx{m, e};
    fx.set(kapu::kObjClassSubtype, 0x4080);
    fx.set(kapu::kObjFlags, 5);
    copy8(m, obj + kJointBody, e + kapu::kSmallPos2);
  }
  func_80047148(m, obj, obj + kJointBurst);
  if (w.get(kVariant) != 0) {
    w.set(kMode, kModeRelease);
    return 0;
  }
  store_u32(m, obj + kapu::kObjStateWord.offset, 0);
  store_u32(m, obj + kapu::kObjParam.offset, 0);
  w.set(kapu::kObjRoutine, 1);
  w.set(kapu::kObjClassSubtype, 0x0100);
  w.set(kapu::kObjFlags, 1);
  copy8(m, obj + kJointBody, obj + kObjPos);
  guest_rec b = joint(m, obj, kJointBody);
  w.set(kapu::kObjPos16X, b.get(kapu::kSvX) << 16);
  w.set(kapu::kObjPos16Y, b.get(kapu::kSvY) << 16);
  w.set(kapu::kObjPos16Z, b.get(kapu::kSvZ) << 16);
  func_8002FEA4(m, obj, uint32_t(-768), uint32_t(-1024), 0);
  return 0;
}

// The barrel: stepped 32 at most toward the elevation solved for the
// player's distance (solved anew when the distance has changed); 4095 is
// kept apart from the upper half.
uint32_t Foe_shooter2_aim(module_instance* m, uint32_t obj) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (w.get(kSolvedAt) == w.get(kDistance2)) {
    const int32_t o = w.get(kTargetElevation), t = w.get(kElevationHalf);
    if (o == t) return 0;
    const int32_t u = o & 0xFFF, v = t & 0xFFF;
    if (!high(o)) {
      if (!high(t)) Foe_shooter2_aim_step2(m, obj, u, v);
      else if (v == kStraightDown) Foe_shooter2_aim_step2(m, obj, u, kStraightDown);
      else Foe_shooter2_aim_step(m, obj, u, v);
    } else if (u != kStraightDown) {
      if (high(t)) Foe_shooter2_aim_step2(m, obj, u, v);
      else Foe_shooter2_aim_step(m, obj, u, v);
    }
    return 0;
  }
  const int32_t old = w.get(kElevationHalf);
  const int32_t d = old & 0xFFF;
  player_target_here(m);
  const int32_t e = int32_t(func_80030D30(m, obj + kJointMuzzle, kapu::kPl0Target,
                                          uint32_t(w.get(kShotSpeed)), 0, kFallTerm) & 0xFFF);
  w.set(kElevationHalf, uint32_t(e));
  w.set(kTargetElevation, uint32_t(e));
  const auto limit_both = [&] {
    if (abs32(e - d) > kMaxStep) w.set(kElevationHalf, uint32_t(e >= d ? d + kMaxStep : d - kMaxStep));
  };
  if (!high(old)) {
    if (high(e) && e != kStraightDown) {
      if (e - d > kMaxStep) w.set(kElevationHalf, uint32_t(d - kMaxStep));
    } else {
      limit_both();
    }
  } else if (d != kStraightDown) {
    if (high(e)) limit_both();
    else if (d - e > kMaxStep) w.set(kElevationHalf, uint32_t(d + kMaxStep));
  }
  w.set(kSolvedAt, w.get(kDistance2));
  return 0;
}

// An elevation step across the half-turn boundary: the short way, not
// masked.
uint32_t Foe_shooter2_aim_step(module_instance* m, uint32_t obj, int32_t b, int32_t c) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (abs32(c - b) <= kMaxStep) w.set(kElevationHalf, uint32_t(b));
  else w.set(kElevationHalf, uint32_t(c < b ? c - kMaxStep : c + kMaxStep));
  return 0;
}

// An elevation step within one half.
uint32_t Foe_shooter2_aim_step2(module_instance* m, uint32_t obj, int32_t b, int32_t c) {
  fn_frame f(m);
  guest_rec w{m, obj};
  if (abs32(c - b) <= kMaxStep) w.set(kElevationHalf, uint32_t(b));
  else w.set(kElevationHalf, uint32_t(c < b ? c + kMaxStep : c - kMaxStep));
  return 0;
}

// Two elevation steps on signed halfwords the family does not call.
uint32_t Foe_shooter2_step_away(module_instance* m, uint32_t obj, int32_t b, int32_t c) {
  fn_frame f(m);
  b = port::sext16(uint32_t(b));
  c = port::sext16(uint32_t(c));
  if (abs32(c - b) > kMaxStep)
    guest_rec{m, obj}.set(kElevationHalf, uint32_t(b > c ? b + kMaxStep : b - kMaxStep));
  return 0;
}

// An elevation step of 32 by its own rules; not called by the family.
uint32_t Foe_shooter2_step_toward(module_instance* m, uint32_t obj, int32_t b, int32_t c) {
  fn_frame f(m);
  b = port::sext16(uint32_t(b));
  c = port::sext16(uint32_t(c));
  if (abs32(c - b) > kMaxStep)
    guest_rec{m, obj}.set(kElevationHalf, uint32_t(b > c ? b - kMaxStep : b + kMaxStep));
  return 0;
}

}  // namespace stage_common

#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_mover.h"

#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_effects.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;

// The flyer's tables in the overlay's data.
constexpr uint32_t kSmokePoints = 0x8011BCC8;  // 4 x {u8 part, u8 raise}
constexpr uint32_t kModeTable = 0x8011BCE0;
constexpr uint32_t kVolumeParts = 0x8011BCF0;  // u8 by volume
constexpr uint32_t kVolumeRadii = 0x8011BCF8;  // i16 by volume

constexpr field<uint8_t> kClassHitPoints16{8};
constexpr uint32_t kHitPointUnit = 16;
constexpr field<int16_t> kHitPointsBefore{178};
constexpr field<uint8_t> kAirborneByte = kapu::kObjAirborne;
constexpr field<uint32_t> kSpeedWord{68};  // forward and vertical in one store
constexpr field<uint16_t> kModeSubState{9};

// Start: heading 1024, at (0, -2048, -3584); mode timer 128, drop timer 60.
constexpr uint32_t kStartAngles = 0x04000000;
constexpr uint32_t kStartYZ = 0xF200F800;
constexpr uint32_t kModelScale = 0x0200;
constexpr int32_t kQuarterTurn = 1024;
constexpr uint32_t kStartTimers = 0x003C0080;
constexpr uint32_t kResetTimers = 0x001E0080;

// Damage and the hit volumes.
constexpr uint32_t kSoundHit = 160;
constexpr uint32_t kVolumeMask = 0x8000;
constexpr uint32_t kBodyAttack = 0x04080000;
constexpr uint32_t kMarkUntargeted = 0x80;

// The death: animation 9, sinking forward 640, four smoke columns.
constexpr uint32_t kAnimDeath = 9;
constexpr uint32_t kDeathTimers = 150;
constexpr uint32_t kDeathSpeeds = 0x00010280;
constexpr uint32_t kVoiceEngineA = 17, kVoiceEngineB = 19;
constexpr uint32_t kSmokeSize = 128, kSmokeGrowth = 1, kSmokePreRun = 16;
constexpr int32_t kSmokeRise = -8;

// The circle: radius 3584 about the centre, turning 12 a frame.
constexpr int32_t kCircleLead = 3060;
constexpr int32_t kCircleTurn = 12;
constexpr int32_t kCircleHeight = 2048;
constexpr int32_t kRadiusNum = 7;  // rsin x 7 >> 3
constexpr uint32_t kRadiusShift = 3;
constexpr int32_t kDropsPerSet = 2, kDropGap = 15, kDropSetGap = 200;
constexpr uint32_t kSoundDrop = 419;
constexpr uint32_t kLeaveChanceMask = 0x3F;

// The drop: a 268-byte class 0, subtype 6 at part 10, 256 above it.
constexpr uint32_t kDropPart = 10;
constexpr int32_t kDropRaise = 256;
constexpr field<uint32_t> kDropTarget{184};
using kapu::kPl0ModelPoint;  // the point the drop heads for
constexpr uint32_t kDropClassType = 0x0600;
constexpr uint32_t kDropMatrix = 140;
constexpr uint32_t kDropPitchMask = 0x3FF;

// The excursions.
constexpr uint32_t kAnimSwoop = 5;
constexpr uint32_t kSoundSwoop = 422;
constexpr uint32_t kSwoopSpeeds = 0xFA000000;  // forward 0, vertical -1536
constexpr int32_t kHomeLead = 3072;
constexpr uint32_t kRunSpeeds = 1536;
constexpr int32_t kRunTimer = 64;

guest_rec mover(module_instance* m, uint32_t work) { return guest_rec{m, work}; }

uint32_t class_record(module_instance* m, uint32_t work) {
  const uint32_t table = load_u32(m, kapu::kClassRecords1444);
  return load_u32(m, table + 4 * mover(m, work).get(kapu::kObjClass));
}

// The point of the circle at `angle`.
void circle_point(module_instance* m, guest_rec& w, uint32_t angle, field<int16_t> x,
                  field<int16_t> y, field<int16_t> z) {
  w.set(x, uint32_t(port::sar(uint32_t(int32_t(rsin(m, angle)) * kRadiusNum), kRadiusShift)));
  w.set(y, uint32_t(w.get(kMoverCentreY) - kCircleHeight));
  w.set(z, uint32_t(port::sar(uint32_t(int32_t(rcos(m, angle)) * kRadiusNum), kRadiusShift)));
}

void pos16_from_pos(guest_rec& w) {
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
}

}  // namespace

// State 0: the model, the start point on the circle, hit points from the
// class record, all hit records cleared; circling from the next frame.
uint32_t St17_mover_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  w.set(field<uint32_t>{kapu::kObjAngles}, kStartAngles);
  w.set(kapu::kObjScaleX, kModelScale);
  w.set(kapu::kObjScaleY, kModelScale);
  w.set(kapu::kObjScaleZ, kModelScale);
  w.set(kWorkColour, kColourNormal);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kSpeedWord, 0);
  w.set(kWorkAccelXY, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  func_8005D4D4(m);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kMoverEnded, 0);
  const uint32_t hp16 = guest_rec{m, class_record(m, work)}.get(kClassHitPoints16);
  port::clear_bytes(m, work + kMoverCentre, 6);
  w.set(kHitPointsBefore, 0);
  w.set(kAirborneByte, 1);
  w.set(kMoverCircleAngle, uint32_t(w.get(kObjHeading) + kQuarterTurn));
  w.set(field<uint32_t>{kapu::kObjPos + 2}, kStartYZ);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  w.set(kWorkStartHitPoints, hp16 * kHitPointUnit);
  w.set(kWorkHitPoints, hp16 * kHitPointUnit);
  copy8(m, work + kMoverCentre, work + kMoverHome);
  w.set(kapu::kObjPosX, w.get(field<int16_t>{kMoverCentre}));
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  port::clear_bytes(m, kMoverVolumeHits, 8 * kMoverVolumes);
  w.set(kMoverDropCount, 0);
  w.set(kMoverTimers, kStartTimers);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjStateWord, 1);
  return 0;
}

// State 1: damage, the mode, the animation, and the hit volumes unless
// dying or done.
uint32_t St17_mover_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  w.set(kWorkColour, kColourNormal);
  save_previous_position(m, work);
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  St17_mover_damage(m, work);
  call_address(m, load_u32(m, kModeTable + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  if (w.get(kapu::kObjState) != kMoverDone && w.get(kapu::kObjBehaviour) != kMoverDying)
    St17_mover_hit_register(m, work);
  return 0;
}

// The first volume hit this frame costs its damage; none left starts the
// death. The hit words stay for the registration to clear.
uint32_t St17_mover_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  if (w.get(kapu::kObjBehaviour) == kMoverDying) return 0;
  for (uint32_t i = 0; i < kMoverVolumes; ++i) {
    const uint32_t hit = load_u32(m, kMoverVolumeHits + 8 * i);
    if ((hit & kHitDamageBits) == 0) continue;
    w.set(kWorkHitPoints, uint32_t(w.get(kWorkHitPoints)) - (hit & kAttackDamageBits));
    Sound_call(m, kSoundHit, 0, 0);
    w.set(kWorkColour, kColourHitFlash);
    if (w.get(kWorkHitPoints) < 1) St17_mover_die(m, work);
    return 0;
  }
  return 0;
}

// The eight hit volumes at their parts, each with its hit word cleared just
// before it is registered; only the first is a target.
uint32_t St17_mover_hit_register(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  auto place = [&](uint32_t i) {
    store_u32(m, kMoverVolumeHits + 8 * i, 0);
    copy8(m, part_point(work, port::load_u8(m, kVolumeParts + i)), kMoverVolumePos + 8 * i);
  };
  place(0);
  for (uint32_t i = 0; i < kMoverVolumes; ++i) {
    func_800341BC(m, kMoverVolumePos + 8 * i,
                  uint32_t(port::load_s16(m, kVolumeRadii + 2 * i)), 0, kVolumeMask,
                  w.get(kapu::kObjSlotId), kMoverVolumeHits + 8 * i, kBodyAttack, 0,
                  i == 0 ? 0 : kMarkUntargeted);
    if (i + 1 < kMoverVolumes) place(i + 1);
  }
  return 0;
}

// Hit points gone: the death animation, the engines silenced, four smoke
// columns at the parts, and the dying mode.
uint32_t St17_mover_die(module_instance* m, uint32_t work) {
  fn_frame f(m, 2 * kapu::kSvectorSize);
  guest_rec w = mover(m, work);
  func_800322A8(m, work, kAnimDeath, 0);
  w.set(kMoverTimers, kDeathTimers);
  w.set(kSpeedWord, kDeathSpeeds);
  Sound_key_off_voice(m, kVoiceEngineA);
  Sound_key_off_voice(m, kVoiceEngineB);
  const uint32_t point = f.local(0);
  for (uint32_t k = 0; k < kMoverSmokeCount; ++k) {
    copy8(m, part_point(work, port::load_u8(m, kSmokePoints + 2 * k)), point);
    guest_rec p{m, point};
    p.set(kapu::kSvY, uint32_t(p.get(kapu::kSvY) - int32_t(port::load_u8(m, kSmokePoints + 2 * k + 1))));
    store_u32(m, work + kMoverSmoke + 4 * k,
              Particle_burst_spawn2(m, kSt17Particles, point, kSmokeSize, kSmokeGrowth,
                                    kSmokePreRun, uint32_t(kSmokeRise), 0));
  }
  w.set(kModeSubState, kMoverDying);
  return 0;
}

// Mode 0: round the circle, drops in threes, and after the mode timer a
// one-in-64 chance each frame to leave for a swoop or an attack run.
uint32_t St17_mover_circle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  const int32_t heading = w.get(kObjHeading);
  w.set(kMoverCircleAngle, uint32_t(heading + kCircleLead) & 0xFFF);
  w.set(kObjHeading, uint32_t(heading - kCircleTurn) & 0xFFF);
  circle_point(m, w, uint32_t(w.get(kMoverCircleAngle)), kapu::kObjPosX, kapu::kObjPosY,
               kapu::kObjPosZ);
  pos16_from_pos(w);
  if (w.get(kMoverDropTimer) != 0) {
    w.set(kMoverDropTimer, uint32_t(w.get(kMoverDropTimer) - 1));
  } else {
    if (w.get(kMoverDropCount) == kDropsPerSet) {
      w.set(kMoverDropCount, 0);
      w.set(kMoverDropTimer, kDropSetGap);
    } else {
      w.set(kMoverDropCount, uint32_t(w.get(kMoverDropCount) + 1));
      w.set(kMoverDropTimer, kDropGap);
    }
    St17_mover_drop(m, work);
    Sound_call(m, kSoundDrop, 0, 0);
  }
  if (w.get(kMoverTimer) != 0) {
    w.set(kMoverTimer, uint32_t(w.get(kMoverTimer) - 1));
  } else if ((rand(m) & kLeaveChanceMask) == 0) {
    if (rand(m) & 1)
      St17_mover_swoop_start(m, work);
    else
      St17_mover_run_start(m, work);
  }
  return 0;
}

// A dropped object from part 10, turned at random, half size.
uint32_t St17_mover_drop(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize + kapu::kVectorSize + kapu::kSvectorSize);
  const uint32_t drop = func_80031518(m);
  if (drop == 0) return 0;
  guest_rec d{m, drop};
  const guest_rec part{m, part_point(work, kDropPart)};
  d.set(kDropTarget, kPl0ModelPoint);
  d.set(kapu::kObjFlags, 1);
  d.set(kapu::kObjClassSubtype, kDropClassType);
  d.set(kapu::kObjPosX, uint32_t(part.get(kapu::kSvX)));
  d.set(kapu::kObjPosY, uint32_t(part.get(kapu::kSvY) - kDropRaise));
  d.set(kapu::kObjPosZ, uint32_t(part.get(kapu::kSvZ)));
  pos16_from_pos(d);
  guest_rec angles{m, f.local(0)};
  angles.set(kapu::kSvX, uint32_t(-int32_t(rand(m) & kDropPitchMask)));
  angles.set(kapu::kSvY, rand(m) & 0xFFF);
  angles.set(kapu::kSvZ, 0);
  RotMatrixYXZ(m, angles.addr, drop + kDropMatrix);
  guest_rec scale{m, f.local(kapu::kSvectorSize)};
  scale.set(kapu::kVecX, kModelScale);
  scale.set(kapu::kVecY, kModelScale);
  scale.set(kapu::kVecZ, kModelScale);
  ScaleMatrix(m, drop + kDropMatrix, scale.addr);
  return 0;
}

// The swoop: home on the circle facing the other way; rising, animation 5.
uint32_t St17_mover_swoop_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  w.set(kMoverHomeHeading, (uint32_t(w.get(kObjHeading)) & 0xFFF) ^ 0x800);
  w.set(kMoverCircleAngle, uint32_t(w.get(kMoverHomeHeading) + kHomeLead) & 0xFFF);
  circle_point(m, w, uint32_t(w.get(kMoverCircleAngle)), kMoverHomeX, kMoverHomeY, kMoverHomeZ);
  w.set(kObjAnimNumber, kAnimSwoop);
  Sound_call(m, kSoundSwoop, 0, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kSpeedWord, kSwoopSpeeds);
  w.set(kModeSubState, kMoverSwoop);
  return 0;
}

// The attack run: straight ahead at 96 a frame, home where it leaves.
uint32_t St17_mover_run_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  w.set(kapu::kObjVelZ, 0);
  w.set(kSpeedWord, kRunSpeeds);
  w.set(kModeSubState, kMoverRun);
  copy8(m, work + kapu::kObjPos, work + kMoverHome);
  w.set(kMoverTimer, kRunTimer);
  w.set(kMoverHomeHeading, uint32_t(w.get(kObjHeading)));
  return 0;
}

// Back at the home point with its heading, circling again (mode timer 128,
// drop timer 30).
uint32_t St17_mover_home_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w = mover(m, work);
  w.set(kMoverDropCount, 0);
  w.set(kModeSubState, kMoverCircle);
  w.set(kMoverTimers, kResetTimers);
  copy8(m, work + kMoverHome, work + kapu::kObjPos);
  w.set(kObjHeading, uint32_t(w.get(kMoverHomeHeading)));
  pos16_from_pos(w);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_mover,
    PORT_FN(0x8010A530, St17_mover_init),
    PORT_FN(0x8010A6D0, St17_mover_main),
    PORT_FN(0x8010A7E4, St17_mover_damage),
    PORT_FN(0x8010A884, St17_mover_hit_register),
    PORT_FN(0x8010A9CC, St17_mover_circle),
    PORT_FN(0x8010B520, St17_mover_home_reset),
    PORT_FN(0x8010B58C, St17_mover_run_start),
    PORT_FN(0x8010B5DC, St17_mover_swoop_start),
    PORT_FN(0x8010B68C, St17_mover_die),
    PORT_FN(0x8010BE04, St17_mover_drop))

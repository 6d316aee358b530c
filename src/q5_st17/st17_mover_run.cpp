// The circling flyer's attack run: out along a straight line, a half turn
// about a pivot to the side, back past the start firing shot pairs while
// the player is near, another half turn, a short leg, and home.
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_mover.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjHeading;

// The shots: muzzle parts, spread angles by level, muzzle offsets
// {forward, side} by muzzle.
constexpr uint32_t kMuzzleParts = 0x8011BD60;
constexpr uint32_t kSpreadAngles = 0x8011BD64;
constexpr uint32_t kMuzzleOffsets = 0x8011BD6C;

constexpr field<uint8_t> kAnimControl = kapu::kObjAnimControl;
constexpr uint32_t kAnimStraight = 0, kAnimTurnIn = 1, kAnimTurnOut = 2, kAnimTurning = 3;

constexpr int32_t kLegTimer = 64;
constexpr int32_t kAttackLegTimer = 88, kLastLegTimer = 24;
constexpr int32_t kTurnOutAt = 20;
constexpr int32_t kTurnStep = 32;
constexpr int32_t kPivotSide = 3072;
constexpr uint32_t kPivotRadius = 0x7000;  // 1792 units
constexpr uint32_t kSoundTurn = 420;

// Fire: within 4000 units, every third frame, wider the nearer.
constexpr uint32_t kFireRange = 16000000;
constexpr uint32_t kNearLevel3 = 2250001, kNearLevel2 = 5600001;
constexpr int32_t kFireGap = 2;
constexpr uint32_t kSoundShots = 421;
constexpr uint32_t kShotSpeed = 1024;
constexpr uint32_t kShotFlags = 3, kShotClass = 1;
constexpr field<uint8_t> kShotKind{15};
constexpr uint32_t kShotKindValue = 4;
constexpr int32_t kMuzzleRaise = 8;
constexpr uint32_t kShotFall = 0x3000;
constexpr uint32_t kShotSpeedShift = 8;

enum leg_kind { kOut, kAttack };

void advance(guest_rec& w) { w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1); }

void step_ahead(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)),
                uint32_t(w.get(kapu::kObjVelZ)));
}

// The 16.16 vector of an i16 point, in the caller's frame.
void vector_of(module_instance* m, uint32_t point, uint32_t vec) {
  const guest_rec p{m, point};
  guest_rec v{m, vec};
  v.set(kapu::kVecX, uint32_t(p.get(kapu::kSvX)) << 16);
  v.set(kapu::kVecY, uint32_t(p.get(kapu::kSvY)) << 16);
  v.set(kapu::kVecZ, uint32_t(p.get(kapu::kSvZ)) << 16);
  v.set(kapu::kVecPad, 0);
}

// A half turn begins: the pivot 1792 units a quarter turn to the side, and
// the angle from it back to the flyer.
void set_pivot(module_instance* m, uint32_t work, leg_kind kind) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec w{m, work};
  w.set(kObjAnimNumber, kAnimTurnIn);
  copy8(m, work + kapu::kObjPos, work + kMoverPivot);
  w.set(kMoverPivotAngle, uint32_t(w.get(kObjHeading) + kPivotSide) & 0xFFF);
  const uint32_t vec = f.local(0);
  vector_of(m, work + kapu::kObjPos, vec);
  func_8002FFC4(m, work + kMoverPivot, vec, uint32_t(w.get(kMoverPivotAngle)), kPivotRadius, 0, 0);
  if (kind == kOut) w.set(kMoverDropTimer, 0);
  advance(w);
  w.set(kMoverPivotAngle, (uint32_t(w.get(kMoverPivotAngle)) & 0xFFF) ^ 0x800);
}

void half_turn(module_instance* m, uint32_t work, bool first) {
  fn_frame f(m, kapu::kVectorSize + 2 * kapu::kSvectorSize);
  guest_rec w{m, work};
  const int32_t t = w.get(kMoverTimer);
  const bool last_frame = w.get(kAnimControl) != 0;
  if (w.get(kObjAnimNumber) == kAnimTurnIn && last_frame) w.set(kObjAnimNumber, kAnimTurning);
  if (t == kTurnOutAt)
    w.set(kObjAnimNumber, last_frame ? kAnimStraight : kAnimTurnOut);
  else if (w.get(kObjAnimNumber) == kAnimTurnOut && last_frame)
    w.set(kObjAnimNumber, kAnimStraight);
  if (t != 0) {
    const uint32_t vec = f.local(0), copy = f.local(kapu::kVectorSize);
    vector_of(m, work + kMoverPivot, vec);
    copy8(m, work + kMoverPivot, copy);
    func_8002FFC4(m, copy, vec, uint32_t(w.get(kMoverPivotAngle)), kPivotRadius, 0, 0);
    copy8(m, copy, work + kapu::kObjPos);
    copy8(m, vec, work + kapu::kObjPos16);
    copy8(m, vec + 8, work + kapu::kObjPos16 + 8);
    w.set(kMoverPivotAngle, uint32_t(w.get(kMoverPivotAngle) - kTurnStep) & 0xFFF);
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) - kTurnStep) & 0xFFF);
    w.set(kMoverTimer, uint32_t(t - 1));
    return;
  }
  w.set(kObjAnimNumber, kAnimStraight);
  if (first) {
    Sound_call(m, kSoundTurn, 0, 0);
    w.set(kMoverDropTimer, 0);
  }
  advance(w);
  w.set(kMoverTimer, uint32_t(first ? kAttackLegTimer : kLastLegTimer));
}

}  // namespace

// Sub-state 0: straight out for 64 frames, then the first pivot.
uint32_t St17_mover_run_out(module_instance* m, uint32_t work) {
  fn_frame f(m);
  step_ahead(m, work);
  guest_rec w{m, work};
  const int32_t t = w.get(kMoverTimer);
  if (t != 0) {
    w.set(kMoverTimer, uint32_t(t - 1));
    return 0;
  }
  set_pivot(m, work, kOut);
  w.set(kMoverTimer, kLegTimer);
  return 0;
}

// Sub-states 1 and 3: half a turn about the pivot in 64 frames.
uint32_t St17_mover_run_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  half_turn(m, work, true);
  return 0;
}

// The mover's second turn (sub-state 3).
uint32_t St17_mover_run_turn2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  half_turn(m, work, false);
  return 0;
}

// Sub-state 2: straight back past the start, firing while the player is
// near; then the second pivot.
uint32_t St17_mover_run_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  step_ahead(m, work);
  guest_rec w{m, work};
  const int32_t t = w.get(kMoverTimer);
  if (t != 0) {
    St17_mover_fire_check(m, work);
    w.set(kMoverTimer, uint32_t(t - 1));
    return 0;
  }
  set_pivot(m, work, kAttack);
  w.set(kMoverTimer, kLegTimer);
  return 0;
}

// Sub-state 4: a short leg, then home.
uint32_t St17_mover_run_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  step_ahead(m, work);
  guest_rec w{m, work};
  const int32_t t = w.get(kMoverTimer);
  if (t != 0)
    w.set(kMoverTimer, uint32_t(t - 1));
  else
    St17_mover_home_reset(m, work);
  return 0;
}

// Within range a pair every third frame, the spread by distance.
uint32_t St17_mover_fire_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kapu::kObjDistPl0);
  if (d > kFireRange) return 0;
  if (w.get(kMoverDropTimer) != 0) {
    w.set(kMoverDropTimer, uint32_t(w.get(kMoverDropTimer) - 1));
    return 0;
  }
  w.set(kMoverDropTimer, kFireGap);
  const uint32_t level = d < kNearLevel3 ? 3 : d < kNearLevel2 ? 2 : 0;
  St17_mover_shot_spawn(m, work, 0, level);
  St17_mover_shot_spawn(m, work, 1, level);
  Sound_call(m, kSoundShots, 0, 0);
  return 0;
}

// One shot from muzzle b, along the heading turned by the level's spread,
// starting at the muzzle offset along the heading.
uint32_t St17_mover_shot_spawn(module_instance* m, uint32_t work, uint32_t muzzle, uint32_t level) {
  fn_frame f(m, kapu::kVectorSize + kapu::kSvectorSize + kapu::kSvectorSize);
  guest_rec w{m, work};
  const uint32_t spread = port::load_u16(m, kSpreadAngles + 2 * level);
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  const uint32_t angle = (muzzle ? heading + spread : heading - spread) & 0xFFF;
  const uint32_t vec = f.local(0), step = f.local(kapu::kVectorSize);
  func_80030058(m, vec, angle, kShotSpeed, 0, 0);
  func_80030150(m, vec, step);
  const uint32_t shot = func_80031518(m);
  if (shot == 0) return 0;
  guest_rec s{m, shot};
  s.set(kShotKind, kShotKindValue);
  s.set(kapu::kObjRoutine, 0);
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjFlags, kShotFlags);
  const guest_rec part{m, part_point(work, port::load_u8(m, kMuzzleParts + muzzle))};
  s.set(kapu::kObjPosX, uint32_t(part.get(kapu::kSvX)));
  s.set(kapu::kObjPosY, uint32_t(part.get(kapu::kSvY) - kMuzzleRaise));
  s.set(kapu::kObjPosZ, uint32_t(part.get(kapu::kSvZ)));
  s.set(kapu::kObjPos16X, uint32_t(s.get(kapu::kObjPosX)) << 16);
  s.set(kapu::kObjPos16Y, uint32_t(s.get(kapu::kObjPosY)) << 16);
  s.set(kapu::kObjPos16Z, uint32_t(s.get(kapu::kObjPosZ)) << 16);
  const uint32_t offset = kMuzzleOffsets + 4 * muzzle;
  func_8002FFC4(m, shot + kapu::kObjPos, shot + kapu::kObjPos16, heading,
                uint32_t(port::load_s16(m, offset)), 0, uint32_t(port::load_s16(m, offset + 2)));
  const guest_rec v{m, step};
  s.set(kapu::kObjVelY, kShotFall);
  s.set(kapu::kObjAccelZ, 0);
  s.set(kapu::kObjAccelX, 0);
  s.set(kapu::kObjVelX, uint32_t(v.get(kapu::kSvX)) << kShotSpeedShift);
  s.set(kapu::kObjAccelY, 0);
  s.set(kapu::kObjVelZ, uint32_t(v.get(kapu::kSvZ)) << kShotSpeedShift);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_mover_run,
    PORT_FN(0x8010AB78, St17_mover_run_out),
    PORT_FN(0x8010AC6C, St17_mover_run_turn),
    PORT_FN(0x8010AE0C, St17_mover_run_attack),
    PORT_FN(0x8010AF08, St17_mover_run_turn2),
    PORT_FN(0x8010B094, St17_mover_run_back),
    PORT_FN(0x8010B968, St17_mover_fire_check),
    PORT_FN(0x8010BA40, St17_mover_shot_spawn))

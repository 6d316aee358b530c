#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_target.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/particle_rows.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17::st17 {
namespace {

using kapu::kRideLife;
using kapu::kStageVisitFlags;

// The states by +8 (overlay data), run with (work, extension).
constexpr uint32_t kStates = 0x8011AEE8;
constexpr uint32_t kExt = 808;
constexpr field<int16_t> kRandom{814};
constexpr field<int8_t> kStartFrame{12};
constexpr uint8_t kStartFlags = 0x42;
constexpr uint32_t kModelTable = 0;  // the resource table's first model

// The stage's energy is the halfword kRideLife; while the halfword
// kStageVisitFlags is set, hits on a damageable target are ignored.

// The extension.
constexpr field<uint16_t> kExtFlags{4};
constexpr uint16_t kTakesEnergy = 1;
constexpr uint32_t kEmitPoints = 12;  // three points of 8 bytes
constexpr uint32_t kHitPoints = 36;
constexpr uint32_t kHitRecords = 60;  // three {hit word, mask word}
constexpr uint32_t kPointBytes = 8;
constexpr uint32_t kPoints = 3;

constexpr int16_t kEmitSide = 256, kEmitZ = 512;
constexpr int16_t kHitLift = 200;
constexpr int16_t kHitZ[kPoints] = {-600, -200, 200};

constexpr uint32_t kCountingKinds = 0x1C000000;
constexpr uint32_t kDamageBits = 0xFFFF;
constexpr uint32_t kSoundHit = 160, kSoundNoEffect = 163;
constexpr uint32_t kSwingFrames = 30, kSwingA = 1024, kSwingB = 10240;
constexpr uint32_t kVolumeSize = 320, kVolumeWord = 0x2000000, kVolumeFlag = 128;
constexpr uint32_t kEmitterKind = 0;

void put_point(module_instance* m, uint32_t at, int16_t x, int16_t y, int16_t z) {
  guest_rec p{m, at};
  p.set(kapu::kSvX, x);
  p.set(kapu::kSvY, y);
  p.set(kapu::kSvZ, z);
}

}  // namespace

// Per frame: keeps the previous place, a fresh random number, the state,
// the animation (tick or start at +12) and the draw-list entry.
uint32_t St17_target_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  w.set(kRandom, int16_t(rand(m)));
  call_address(m, load_u32(m, kStates + 4 * w.get(kapu::kObjState)), work, work + kExt);
  if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kapu::kObjAnimNumber), uint32_t(int32_t(w.get(kStartFrame))));
  }
  func_80051B68(m, work, 1, 0xFFFFFFFFu, 0);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  return 0;
}

// State 0: drawn with its model, damageable, the emitter's three points
// beside it at z 512 and the three hit points 200 above its y, the hit
// records clear, and a three-row emitter on the points.
uint32_t St17_target_init(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work}, e{m, ext};
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kStartFlags));
  func_8002F9EC(m, work, kModelTable);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, int16_t(0x0200));
  w.set(kapu::kObjScaleY, int16_t(0x0200));
  w.set(kapu::kObjScaleZ, int16_t(0x0200));
  w.set(kapu::kObjColour, uint16_t(kColourNormal));
  e.set(kExtFlags, kTakesEnergy);
  const int16_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY);
  put_point(m, ext + kEmitPoints, int16_t(x - kEmitSide), y, kEmitZ);
  put_point(m, ext + kEmitPoints + kPointBytes, int16_t(x + kEmitSide), y, kEmitZ);
  put_point(m, ext + kEmitPoints + 2 * kPointBytes, x, y, kEmitZ);
  for (uint32_t i = 0; i < kPoints; ++i) {
    put_point(m, ext + kHitPoints + kPointBytes * i, 0, int16_t(y - kHitLift), kHitZ[i]);
    store_u32(m, ext + kHitRecords + 8 * i, 0);
    store_u32(m, ext + kHitRecords + 8 * i + 4, 0);
  }
  Particle_rows_spawn(m, work, kEmitterKind, ext + kEmitPoints);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

// State 1: last frame's hits, then this frame's hit points.
uint32_t St17_target_hit_run(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  St17_target_hit_check(m, work, ext);
  St17_target_hit_register(m, work, ext);
  return 0;
}

// The first counting hit word of the last record, then the middle, then
// the first: its damage off the energy with a camera swing and sound 160;
// a spent target only sounds 163.
uint32_t St17_target_hit_check(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec e{m, ext};
  uint32_t damage = 0;
  // QUIRK: the records are read from the last to the first and only one
  // hit is taken a frame, so of two points struck the later record wins.
  for (uint32_t i = kPoints; i-- > 0;) {
    const uint32_t hit = load_u32(m, ext + kHitRecords + 8 * i);
    if ((hit & kHitDamageBits) != 0 && (hit & kCountingKinds) != 0) {
      damage = hit & kDamageBits;
      break;
    }
  }
  if (damage == 0) return 0;
  if ((e.get(kExtFlags) & kTakesEnergy) == 0) {
    Sound_call2(m, kSoundNoEffect, work + kapu::kObjPos);
    return 0;
  }
  if (port::load_u16(m, kStageVisitFlags) != 0) return 0;
  Swing_Camera2(m, kSwingFrames, kSwingA, kSwingB, work + kapu::kObjPos);
  const int16_t left = int16_t(port::load_u16(m, kRideLife) - damage);
  if (left <= 0) {
    port::store_u16(m, kRideLife, 0);
    e.set(kExtFlags, uint16_t(e.get(kExtFlags) & ~kTakesEnergy));
  } else {
    port::store_u16(m, kRideLife, uint16_t(left));
  }
  Sound_call2(m, kSoundHit, work + kapu::kObjPos);
  return 0;
}

// The three hit points of this frame, each with its record, hit words
// cleared for the collision pass.
uint32_t St17_target_hit_register(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  const uint32_t owner = guest_rec{m, work}.get(kapu::kObjSlotId);
  for (uint32_t i = 0; i < kPoints; ++i) {
    const uint32_t record = ext + kHitRecords + 8 * i;
    func_800341BC(m, ext + kHitPoints + kPointBytes * i, kVolumeSize, 0, 0, owner, record,
                  kVolumeWord, 0, kVolumeFlag);
    store_u32(m, record, 0);
  }
  return 0;
}

}  // namespace q5_st17::st17

using namespace q5_st17;
using namespace q5_st17::st17;

PORT_GAME_FILE(st17_target,
    PORT_FN(0x80100ACC, St17_target_main),
    PORT_FN(0x80100BD0, St17_target_init),
    PORT_FN(0x80100CEC, St17_target_hit_run),
    PORT_FN(0x80100D2C, St17_target_hit_check),
    PORT_FN(0x80100E5C, St17_target_hit_register))

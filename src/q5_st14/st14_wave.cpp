#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_wave.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

constexpr uint32_t kCollisionRecord = 0x80115ECC;

constexpr field<uint8_t> kLife{15};
constexpr field<int8_t> kLifeSigned{15};
constexpr field<int16_t> kDirX{100};     // rotation x of the model
constexpr field<int16_t> kHeading{102};  // of the flight
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kShown = 172;  // copy of the position
constexpr field<int16_t> kShownX = kapu::kSvX.within(kShown);
constexpr field<int16_t> kShownY = kapu::kSvY.within(kShown);
constexpr field<int16_t> kShownZ = kapu::kSvZ.within(kShown);
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kHitRecord = 188;  // 16 bytes; the hit word at +196
constexpr uint32_t kHitWord = 196;
constexpr field<int32_t> kAccelWord{76};

constexpr uint8_t kStartFlags = 6;
constexpr int32_t kSpeed = -25, kSpeedShift = 11;
constexpr int16_t kQuarterTurn = 1024;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kLifeFrames = 64, kFadeStart = 48;
constexpr int32_t kLastVolume = 59;
constexpr uint32_t kFullColour = 0x02808080, kColourMode = 0x02000000, kGrey = 0x010101;
constexpr int32_t kWidth = 512, kWidthStep = 32;
constexpr int32_t kStartScaleXZ = 256, kStartScaleY = 512;
constexpr int32_t kVolumeBase = 64, kVolumeStep = 3;
constexpr uint32_t kVolumeFlags = 0xA000, kAttackWord = 0x08000020, kRecordFlag = 128;

// The frame's rotation vector (three halfwords and a pad) and scale vector.
constexpr uint32_t kRotVec = 0, kScaleVec = 8, kFrameBytes = 20;

void clear_hit_record(module_instance* m, uint32_t work) {
  for (uint32_t a : {work + kHitWord, work + kHitRecord}) {
    store_u32(m, a, 0);
    store_u32(m, a + 4, 0);
  }
}

// The model's matrix: a quarter turn added to the rotation x, the heading,
// then scaled by (sx, sy, sz).
void shape(module_instance* m, uint32_t frame, uint32_t work, int32_t sxz, int32_t sy) {
  guest_rec w{m, work}, rot{m, frame + kRotVec}, scale{m, frame + kScaleVec};
  rot.set(kapu::kSvX, int16_t((w.get(kDirX) + kQuarterTurn) & kAngleMask));
  rot.set(kapu::kSvY, int16_t(w.get(kHeading) & kAngleMask));
  rot.set(kapu::kSvZ, 0);
  RotMatrixYXZ(m, rot.addr, work + kMatrix);
  scale.set(kapu::kVecX, sxz);
  scale.set(kapu::kVecY, sy);
  scale.set(kapu::kVecZ, sxz);
  ScaleMatrix(m, work + kMatrix, scale.addr);
}

}  // namespace

// State 0: names the collision record, shapes the model at its start
// size, takes its velocity from the heading (50 units a frame at most),
// makes one step, binds the model and registers its first volume.
uint32_t St14_wave_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  clear_hit_record(m, work);
  w.set(kapu::kObjGroundRec, kCollisionRecord);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kStartFlags));
  shape(m, f.local(0), work, kStartScaleXZ, kStartScaleY);
  const int32_t heading = w.get(kHeading);
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjVelX, int16_t(int32_t(rsin(m, uint32_t(heading))) * kSpeed >> kSpeedShift));
  w.set(kapu::kObjVelZ, int16_t(int32_t(rcos(m, uint32_t(heading))) * kSpeed >> kSpeedShift));
  const int16_t x = int16_t(w.get(kapu::kObjPosX) + w.get(kapu::kObjVelX));
  const int16_t y = w.get(kapu::kObjPosY);
  const int16_t z = int16_t(w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(z) << 16));
  w.set(kapu::kObjPosX, x);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPosZ, z);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kAccelWord, 0);
  w.set(kShownX, x);
  w.set(kShownY, y);
  w.set(kShownZ, z);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  w.set(kColour, kFullColour);
  func_8002F9C4(m, work, 0);
  St14_wave_hit_add(m, work);
  w.set(kLife, 0);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

// State 1, one frame: ends on a hit, a map contact or the 64th frame;
// fades from frame 48 on, widens by 32 a frame, flies on its velocity and
// carries its volume up to frame 59.
uint32_t St14_wave_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  if (func_80037694(m, work, 0) != 0) {
    func_800318D8(m, work);
    return 0;
  }
  const uint8_t n = uint8_t(w.get(kLife) + 1);
  w.set(kLife, n);
  if (n == kLifeFrames) {
    func_800318D8(m, work);
    return 0;
  }
  if (n < kFadeStart) {
    w.set(kColour, kFullColour);
  } else {
    const uint32_t level = (~uint32_t(n - 1) << 3) & 0xFF;
    w.set(kColour, kColourMode | level * kGrey);
  }
  const int32_t grown = kWidth + kWidthStep * int32_t(int8_t(n));
  shape(m, f.local(0), work, grown, kWidth);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  const auto step = [&](field<int32_t> pos, field<int16_t> vel) {
    w.set(pos, int32_t(uint32_t(w.get(pos)) + (uint32_t(uint16_t(w.get(vel))) << 16)));
  };
  step(kapu::kObjPos16X, kapu::kObjVelX);
  step(kapu::kObjPos16Y, kapu::kObjVelY);
  step(kapu::kObjPos16Z, kapu::kObjVelZ);
  const int16_t x = int16_t(w.get(kapu::kObjPos16X) >> 16);
  const int16_t y = int16_t(w.get(kapu::kObjPos16Y) >> 16);
  const int16_t z = int16_t(w.get(kapu::kObjPos16Z) >> 16);
  w.set(kShownX, x);
  w.set(kapu::kObjPosX, x);
  w.set(kapu::kObjPosZ, z);
  w.set(kapu::kObjPosY, y);
  w.set(kShownZ, z);
  w.set(kShownY, y);
  if (w.get(kLifeSigned) <= kLastVolume) St14_wave_hit_add(m, work);
  return 0;
}

// Registers the attack volume at the wave's position, 64 + 3 a frame in
// size, and clears the hit record.
uint32_t St14_wave_hit_add(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_800341BC(m, work + kapu::kObjPos,
                uint32_t(kVolumeBase + kVolumeStep * int32_t(w.get(kLifeSigned))), 0,
                kVolumeFlags, w.get(kapu::kObjSlotId), work + kHitRecord, kAttackWord, 0,
                kRecordFlag);
  clear_hit_record(m, work);
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_wave,
    PORT_FN(0x80111FF4, St14_wave_init),
    PORT_FN(0x801121D0, St14_wave_run),
    PORT_FN(0x801123AC, St14_wave_hit_add))

/*
 * Runs a standing model that draws itself, submits a hit volume and lets small effects out at
 * intervals. Init fills the work record, builds the first matrix and writes the state word that
 * hands over to main. Main then releases an effect if one is due, rebuilds the matrix from the
 * angles, draws, and submits the volume. The routines share nothing but the object's work record,
 * where the countdown between effects is also kept.
 */
#include "src/q5_st10/prelude.h"
#include "src/q5_st10/st10_emitter.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using kapu::kObjFlags;
using kapu::kObjPos;

constexpr uint8_t kDrawnBits = 0x06;
constexpr field<uint32_t> kStateWord{8};
constexpr uint32_t kStateMain = 1;
constexpr field<uint8_t> kCountdown{12};
constexpr uint8_t kPuffWait = 8;
constexpr field<uint32_t> kSpeeds{68};
constexpr field<int16_t> kSpeedY{72};
constexpr uint32_t kAngles = 84;
constexpr field<int16_t> kTurnStep{100};
constexpr int16_t kTurnStepValue = 64;
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kPosCopy = 172;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kColourValue = 0x808080;
constexpr uint32_t kHitWord = 188;
// The matrix uses fixed point with 4096 as one, so 512 scales the model to an eighth.
constexpr int32_t kScale = 512;

// The hit volume: 80 units above the base, size 128.
constexpr int16_t kVolumeRise = 80;
constexpr uint32_t kVolumeSize = 128, kVolumeFlags = 0x8000, kVolumeAttack = 0x08880000;
constexpr uint32_t kVolumeReach = 128;
constexpr uint32_t kDrawKind = 1;

// The effect let out: class 11, subtype 3, behaviour 4, 80 units up and 40
// toward lower z.
constexpr uint8_t kPuffFlags = 1, kPuffClass = 11, kPuffSubtype = 3, kPuffBehaviour = 4;
constexpr field<uint32_t> kPuffWord{12};
constexpr uint32_t kPuffWordValue = 0x08140000;
constexpr field<int16_t> kPuffX{28}, kPuffY{30}, kPuffZ{32};
constexpr int16_t kPuffRise = 80, kPuffBack = 40;

// ScaleMatrix works in place, so the rotation must be rebuilt before this is called, or the scale
// would compound: an eighth, then a sixty-fourth. The caller's frame must have room for the vector
// at local 0.
void scaled_matrix(module_instance* m, fn_frame& f, uint32_t work) {
  const uint32_t scale = f.local(0);
  guest_rec s{m, scale};
  s.set(kapu::kVecX, kScale);
  s.set(kapu::kVecY, kScale);
  s.set(kapu::kVecZ, kScale);
  ScaleMatrix(m, work + kMatrix, scale);
}

}  // namespace

// The emitter's set-up (state 0).
uint32_t St10_emitter_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kTurnStep, kTurnStepValue);
  w.set(kSpeeds, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kSpeedY, 0);
  copy8(m, work + kObjPos, work + kPosCopy);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawnBits);
  RotMatrix(m, work + kAngles, work + kMatrix);
  scaled_matrix(m, f, work);
  w.set(kColour, kColourValue);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  // This 32-bit store also zeroes the three bytes after the state, at +9 to +11.
  w.set(kStateWord, kStateMain);
  return 0;
}

// The emitter's frame (state 1).
uint32_t St10_emitter_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  St10_emitter_puff(m, work);
  copy8(m, work + kObjPos, work + kPosCopy);
  RotMatrixYXZ(m, work + kAngles, work + kMatrix);
  scaled_matrix(m, f, work);
  func_80051B68(m, work, kDrawKind, 0xFFFFFFFF, 0);
  // These eight bytes overlap the z word of the scale vector at local 0, so the point must be
  // built after scaled_matrix is done.
  const uint32_t point = f.local(8);
  copy8(m, work + kObjPos, point);
  guest_rec p{m, point};
  p.set(kapu::kSvY, int16_t(p.get(kapu::kSvY) - kVolumeRise));
  func_800341BC(m, point, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId), work + kHitWord,
                kVolumeAttack, 0, kVolumeReach);
  store_u32(m, work + kHitWord, 0);
  return 0;
}

// The emitter releases a puff.
uint32_t St10_emitter_puff(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The count is tested before it is lowered: a release stores 8, the next eight frames bring it
  // to 0, and the ninth releases again.
  const uint8_t c = w.get(kCountdown);
  if (c != 0) {
    w.set(kCountdown, uint8_t(c - 1));
    return 0;
  }
  const uint32_t e = func_80031618(m);
  // The countdown is still 0 here, so the release is tried again next frame; the wait starts only
  // after a successful one.
  if (e == 0) return 0;
  guest_rec fx{m, e};
  fx.set(kObjFlags, kPuffFlags);
  fx.set(kapu::kObjClass, kPuffClass);
  fx.set(kapu::kObjSubtype, kPuffSubtype);
  fx.set(kapu::kObjBehaviour, kPuffBehaviour);
  fx.set(kPuffWord, kPuffWordValue);
  fx.set(kPuffX, w.get(kapu::kObjPosX));
  fx.set(kPuffY, int16_t(w.get(kapu::kObjPosY) - kPuffRise));
  fx.set(kPuffZ, int16_t(w.get(kapu::kObjPosZ) - kPuffBack));
  w.set(kCountdown, kPuffWait);
  return 0;
}

}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(st10_emitter,
    PORT_FN(0x8010ACA4, St10_emitter_init),
    PORT_FN(0x8010AD74, St10_emitter_main),
    PORT_FN(0x8010AE98, St10_emitter_puff))

// Stage 0B's floater set-up: drawn at half scale, circling one way at 320
// (variant 0) or the other at 280, bobbing 50 units over 200 frames about
// the height it was placed at.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

constexpr field<uint8_t> kSpeedTenth{12};
constexpr field<int8_t> kAmplitudeTenth{13};
constexpr field<int8_t> kPeriodTenth{14};
constexpr field<int8_t> kTurn{15};
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kColour{350};
constexpr uint32_t kHalfScale = 256;
constexpr uint32_t kNeutralColour = 0x4210;
constexpr uint32_t kDrawn = 2;
constexpr uint32_t kAmplitude = 5, kPeriod = 20;  // tenths
constexpr uint32_t kTurnA = 16, kSpeedTenthA = 32, kSpeedA = 320;
constexpr uint32_t kTurnB = 240, kSpeedTenthB = 28, kSpeedB = 280;

// Float_bob_block.
constexpr field<int16_t> kBlockSpeed{0};
constexpr field<int16_t> kBlockAmplitude{2};
constexpr field<int16_t> kBlockPeriod{4};
constexpr field<int16_t> kBlockTurn{6};
constexpr field<int16_t> kBlockPhase{8};
constexpr field<int16_t> kBlockBase{10};

}  // namespace

// Fills the floater's look and its motion block by its variant byte +3.
uint32_t Float_bob_setup(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kScaleX, kHalfScale);
  w.set(kScaleY, kHalfScale);
  w.set(kScaleZ, kHalfScale);
  w.set(kColour, kNeutralColour);
  w.set(kAmplitudeTenth, kAmplitude);
  w.set(kPeriodTenth, kPeriod);
  guest_rec b{m, block};
  const bool first = w.get(kapu::kObjSubtype) == 0;
  w.set(kTurn, first ? kTurnA : kTurnB);
  w.set(kSpeedTenth, first ? kSpeedTenthA : kSpeedTenthB);
  b.set(kBlockSpeed, first ? kSpeedA : kSpeedB);
  b.set(kBlockAmplitude, uint32_t(w.get(kAmplitudeTenth) * 10));
  b.set(kBlockPeriod, uint32_t(w.get(kPeriodTenth) * 10));
  b.set(kBlockPhase, 0);
  b.set(kBlockTurn, uint32_t(w.get(kTurn)));
  b.set(kBlockBase, uint32_t(w.get(kapu::kObjPosY)));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_floater,
    PORT_FN(0x8010AE94, Float_bob_setup))

#include "src/q5_st12/prelude.h"
#include "src/q5_st12/st12_gate.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/imports.h"

namespace q5_st12 {
namespace {

using port::load_s8;
using port::load_u8;

// The gate mover: behaviours and headings by subtype; the tilt, the
// position and the matrix.
constexpr uint32_t kMoverBehaviours = 0x80108B94;
constexpr uint32_t kMoverHeadings = 0x80108BA0;
constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kSubtype = kapu::kObjSubtype;
constexpr field<int16_t> kTilt{12};
constexpr uint32_t kMatrix = 24;
constexpr field<int32_t> kMatrixTx{24 + 20}, kMatrixTy{24 + 24}, kMatrixTz{24 + 28};
constexpr field<int16_t> kPosX{56}, kPosY{58};
constexpr field<uint32_t> kColour{64};
constexpr uint32_t kGrey = 0x808080;
enum mover_state : uint8_t { kMoverSetUp, kMoverRunning };
// The frame: the model byte pair, the rotation vector, the local matrix.
constexpr uint32_t kModelBytes = 0, kRotVec = 4, kLocal = 12, kFrameBytes = 48;

// The moves: each field changes by 2 a frame until it passes its limit.
enum move_step : uint8_t { kTiltReset = 0, kTiltDown = 1, kMoveEnded = 2, kRise = 10, kSink = 20,
                           kLeft = 21, kRight = 22 };
constexpr int32_t kMoveStep = 2;

// The glow: sprite states and emitter routines, colour steps by row.
constexpr uint32_t kSpriteStates = 0x80108B38;
constexpr uint32_t kEmitterKinds = 0x80108B40;
constexpr uint32_t kColourSteps = 0x80108B48;
constexpr field<uint8_t> kCounter{11};
constexpr field<uint8_t> kSpriteClass{12};
constexpr field<uint8_t> kIsSprite{13};
constexpr field<int8_t> kColourRow{14};
constexpr field<uint32_t> kTexture{20};
constexpr field<uint32_t> kColourWord{24};
constexpr field<uint32_t> kPosXY{28};
constexpr field<int16_t> kPosZ{32};
constexpr field<uint32_t> kCorners{34};
constexpr uint32_t kCornersValue = 0x001060A0;  // corners 0xA0, 0x60; size 16
constexpr uint32_t kBlack = 0x2E000000;
constexpr uint32_t kTextureRow7 = 0x3D48000E, kTextureOther = 0x3D48002E;
constexpr int8_t kRow7 = 7;
constexpr uint8_t kAliveShown = 0x03;
constexpr uint32_t kThrowEvery = 16;
constexpr uint8_t kShortLife = 78, kLongLife = 240;
constexpr uint8_t kShort = 0, kLong = 1;
constexpr uint32_t kLongBrightFrom = 225, kShortBrightFrom = 63, kShortDimTo = 32;

}  // namespace

// Sets the mover up (model, colour), then each frame rebuilds its matrix
// from its tilt and its subtype's heading and runs its behaviour.
uint32_t Gate_mover_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  port::clear_bytes(m, f.local(0), kFrameBytes);
  guest_rec w{m, work};
  switch (w.get(kState)) {
    case kMoverSetUp:
      store_u8(m, f.local(kModelBytes), w.get(kSubtype));
      func_8002F9C4(m, work, f.local(kModelBytes));
      w.set(kColour, kGrey);
      w.set(kState, kMoverRunning);
      return 0;
    case kMoverRunning: {
      matrix3_identity(m, work + kMatrix);
      w.set(kMatrixTx, 0);
      w.set(kMatrixTy, 0);
      w.set(kMatrixTz, 0);
      guest_rec rot{m, f.local(kRotVec)};
      rot.set(kapu::kSvX, w.get(kTilt));
      rot.set(kapu::kSvY, int16_t(load_u32(m, kMoverHeadings + 4 * w.get(kSubtype))));
      rot.set(kapu::kSvZ, 0);
      matrix3_identity(m, f.local(kLocal));
      RotMatrixYXZ(m, rot.addr, f.local(kLocal));
      MulMatrix(m, work + kMatrix, f.local(kLocal));
      return call_address(m, load_u32(m, kMoverBehaviours + 4 * w.get(kBehaviour)), work);
    }
    default:
      return 0;
  }
}

// The mover's moves by step: the tilt down to below -899, the rise above
// 879, the sink below 150, the slides below -149 and to 150; each ends in
// step 2.
uint32_t Gate_mover_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  auto move = [&](field<int16_t> at, int32_t by, auto ended) {
    const int16_t v = int16_t(w.get(at) + by);  // QUIRK: a 16-bit wrap
    w.set(at, v);
    if (ended(v)) w.set(kSubState, kMoveEnded);
  };
  switch (w.get(kSubState)) {
    case kTiltReset:
      w.set(kTilt, 0);
      w.set(kSubState, kTiltDown);
      break;
    case kTiltDown:
      move(kTilt, -kMoveStep, [](int16_t v) { return v < -899; });
      break;
    case kRise:
      move(kPosY, kMoveStep, [](int16_t v) { return v > 879; });
      break;
    case kSink:
      move(kPosY, -kMoveStep, [](int16_t v) { return v < 150; });
      break;
    case kLeft:
      move(kPosX, -kMoveStep, [](int16_t v) { return v < -149; });
      break;
    case kRight:
      move(kPosX, kMoveStep, [](int16_t v) { return v >= 150; });
      break;
    default:
      break;
  }
  return 0;
}

// A sprite runs its state's routine, an emitter its subtype's.
uint32_t Glow_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t routine = w.get(kIsSprite) != 0 ? load_u32(m, kSpriteStates + 4 * w.get(kState))
                                                 : load_u32(m, kEmitterKinds + 4 * w.get(kSubtype));
  return call_address(m, routine, work);
}

// Throws a sprite every 16 frames and releases itself from frame 16 on.
uint32_t Glow_emitter_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kCounter);
  if (t % kThrowEvery == 0) {
    const uint32_t sprite = func_80031618(m);
    // MENDED: the console set the sprite up through the 0 of a full pool,
    // writing into low memory; with no free work no sprite is thrown
    // (St12GateTest.AFullPoolThrowsNoSprite).
    if (sprite != 0) {
      guest_rec s{m, sprite};
      s.set(kapu::kObjFlags, kAliveShown);
      s.set(kapu::kObjClass, w.get(kSpriteClass));
      s.set(kSpriteClass, w.get(kSpriteClass));
      s.set(kSubtype, w.get(kSubtype));
      s.set(kIsSprite, 1);
      s.set(kColourRow, w.get(kColourRow));
      s.set(kPosXY, w.get(kPosXY));
      s.set(kPosZ, w.get(kPosZ));
      s.set(kCorners, kCornersValue);
      s.set(kColourWord, kBlack);
      s.set(kTexture, w.get(kColourRow) == kRow7 ? kTextureRow7 : kTextureOther);
      s.set(kCounter, w.get(kSubtype) == kShort ? kShortLife : kLongLife);
    }
  }
  if (t >= kThrowEvery) func_80031988(m, work);
  w.set(kCounter, uint8_t(t + 1));
  return 0;
}

// A sprite brightens from black, holds, and (short ones) dims back; its
// state moves on when its life ends.
uint32_t Glow_fade_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kCounter);
  // QUIRK: the signed colour row indexes the steps unchecked.
  const uint32_t step = load_u32(m, kColourSteps + 4 * uint32_t(int32_t(w.get(kColourRow))));
  const uint8_t kind = w.get(kSubtype);
  if (kind == kLong) {
    if (d >= kLongBrightFrom) w.set(kColourWord, w.get(kColourWord) + 8 * step);
  } else if (kind == kShort) {
    if (d >= kShortBrightFrom) w.set(kColourWord, w.get(kColourWord) + 8 * step);
    else if (d <= kShortDimTo) w.set(kColourWord, w.get(kColourWord) - 4 * step);
  }
  w.set(kCounter, uint8_t(d - 1));
  if (uint8_t(d - 1) == 0) w.set(kState, uint8_t(w.get(kState) + 1));
  return 0;
}

}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(st12_gate,
    PORT_FN(0x80101034, Glow_main),
    PORT_FN(0x801010A0, Glow_emitter_step),
    PORT_FN(0x801011C4, Glow_fade_step),
    PORT_FN(0x801018E8, Gate_mover_move),
    PORT_FN(0x801019EC, Gate_mover_main))

// The harbour's own stage objects: the floating actors' set-up from their
// placement bytes and the pad-moved model.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/q5_st0d/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0d {

using port::field;
using port::guest_rec;

namespace {

// The floating actor's block at +840: speed, wave amplitude and period,
// turn per frame, wave phase, base height.
constexpr uint32_t kFloatBlock = 840;
constexpr field<int16_t> kFloatSpeed{0}, kFloatAmplitude{2}, kFloatPeriod{4}, kFloatTurn{6},
    kFloatPhase{8}, kFloatBase{10};
constexpr int16_t kPlacementScale = 10;

// The placement bytes (+12..+15, the placement record's word +8) that give
// the floating actor its speed, wave amplitude, wave period and turn.
constexpr field<uint8_t> kPlacedSpeed{kapu::kObjParam.offset};
constexpr field<uint8_t> kPlacedAmplitude{kapu::kObjParam.offset + 1};
constexpr field<uint8_t> kPlacedPeriod{kapu::kObjParam.offset + 2};
constexpr field<uint8_t> kPlacedTurn{kapu::kObjParam.offset + 3};

// The model's look: scale 512 on each axis and colour 0x4210.
constexpr uint16_t kScaleOne8th = 512, kModelColour = 0x4210;
constexpr uint8_t kDrawnBit = kapu::kObjFlagDrawn;

// The pad-moved model.
constexpr uint32_t kPadPressed = kapu::kPad1Pressed, kPadHeld = kapu::kPad1Held;
constexpr uint16_t kNextAnim = kapu::kPadCircle;
constexpr field<uint8_t> kAnimIndex{864};
// A word of the model's own that its start-up clears and nothing reads.
constexpr field<uint32_t> kPadModelSpare{848};
// What the start-up clears as words, in its order: the 8 bytes from +112
// (with the ground flags), the family word +100 and the velocity's 8 bytes.
constexpr field<uint32_t> kPadModelCleared[] = {
    field<uint32_t>{kapu::kObjGroundBlock}, kapu::kObjGroundFlags, stage_common::kWorkFamilyWord,
    stage_common::kWorkVelXY, field<uint32_t>{kapu::kObjVelZ.offset}};
constexpr uint8_t kAnimCount = 4;
constexpr int16_t kPadStartX = -1200, kPadStartZ = -237;
constexpr int16_t kPadHeading = 3072;
constexpr int16_t kPadStep = 10;
// Held buttons and the axis each moves, in the order they are applied.
constexpr struct {
  uint16_t bit;
  uint32_t axis;  // 0 x, 1 y, 2 z
  int16_t step;
} kPadMoves[] = {{kapu::kPadUp, 0, -kPadStep},   {kapu::kPadDown, 0, kPadStep},
                 {kapu::kPadLeft, 2, -kPadStep}, {kapu::kPadRight, 2, kPadStep},
                 {kapu::kPadL1, 1, -kPadStep},   {kapu::kPadL2, 1, kPadStep}};

void set_fixed(guest_rec& w, field<int32_t> at, int16_t v) {
  w.set(at, int32_t(uint32_t(int32_t(v)) << 16));
}

void look_512(guest_rec& w) {
  for (auto axis : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(axis, kScaleOne8th);
  w.set(kapu::kObjColour, kModelColour);
}

}  // namespace

// The floating actor's set-up: drawn, its model bound, scale and colour,
// and its motion from the placement bytes (signed): speed, amplitude and
// period times 10, turn per frame, the base height.
uint32_t St0d_float_setup(module_instance* m, uint32_t work, uint32_t block) {
  port::fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnBit);
  func_8002F9EC(m, work, 0);
  w.set(kapu::kObjCollExtent, 0);
  look_512(w);
  b.set(kFloatSpeed, int16_t(port::sext8(w.get(kPlacedSpeed)) * kPlacementScale));
  b.set(kFloatAmplitude, int16_t(port::sext8(w.get(kPlacedAmplitude)) * kPlacementScale));
  b.set(kFloatPeriod, int16_t(port::sext8(w.get(kPlacedPeriod)) * kPlacementScale));
  b.set(kFloatPhase, 0);
  b.set(kFloatTurn, int16_t(port::sext8(w.get(kPlacedTurn))));
  b.set(kFloatBase, w.get(kapu::kObjPosY));
  return 0;
}

// The pad-moved model's start-up: drawn, bound, at (-1200, ground, -237)
// facing 3072, scale 512, animation 0.
uint32_t St0d_pad_model_init(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnBit);
  func_8002F9C4(m, work, 0);
  w.set(field<uint32_t>{kapu::kObjAngles}, 0);
  w.set(field<uint32_t>{kapu::kObjAngles + 4}, 0);
  w.set(kapu::kObjPosX, kPadStartX);
  for (auto cleared : kPadModelCleared) w.set(cleared, 0);
  w.set(kapu::kObjPosZ, kPadStartZ);
  w.set(kapu::kObjPosY, int16_t(func_80048E6C(m, work)));
  look_512(w);
  w.set(kAnimIndex, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjHeading, kPadHeading);
  set_fixed(w, kapu::kObjPrevPos16Y, w.get(kapu::kObjPosY));
  set_fixed(w, kapu::kObjPos16Y, w.get(kapu::kObjPosY));
  set_fixed(w, kapu::kObjPrevPos16X, w.get(kapu::kObjPosX));
  set_fixed(w, kapu::kObjPos16X, w.get(kapu::kObjPosX));
  set_fixed(w, kapu::kObjPrevPos16Z, w.get(kapu::kObjPosZ));
  set_fixed(w, kapu::kObjPos16Z, w.get(kapu::kObjPosZ));
  func_800322A8(m, work, 0, 0);
  w.set(kPadModelSpare, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The pad-moved model each frame: a press of circle starts its next
// animation (of four); otherwise the held buttons move it 10 a frame.
uint32_t St0d_pad_model_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  if (port::load_u16(m, kPadPressed) & kNextAnim) {
    const uint8_t next = uint8_t((w.get(kAnimIndex) + 1) % kAnimCount);
    w.set(kAnimIndex, next);
    func_800322A8(m, work, next, 0);
    return 0;
  }
  const uint16_t held = port::load_u16(m, kPadHeld);
  const field<int16_t> axes[3] = {kapu::kObjPosX, kapu::kObjPosY, kapu::kObjPosZ};
  for (const auto& mv : kPadMoves)
    if (held & mv.bit) w.set(axes[mv.axis], int16_t(w.get(axes[mv.axis]) + mv.step));
  set_fixed(w, kapu::kObjPos16Y, w.get(kapu::kObjPosY));
  set_fixed(w, kapu::kObjPos16X, w.get(kapu::kObjPosX));
  set_fixed(w, kapu::kObjPos16Z, w.get(kapu::kObjPosZ));
  func_80032488(m, work);
  return 0;
}

}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(st0d_objects,
    PORT_FN(0x8010964C, St0d_float_setup),
    PORT_FN(0x80109944, St0d_pad_model_init),
    PORT_FN(0x80109A38, St0d_pad_model_main))

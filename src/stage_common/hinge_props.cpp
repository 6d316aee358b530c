#include "src/stage_common/hinge_props.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common::hinge_props {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;

constexpr uint32_t kMatrix = 24;
constexpr field<uint32_t> kColour{64};
constexpr field<uint8_t> kStep{9};
constexpr field<uint8_t> kFrames{14};
constexpr field<uint8_t> kTrigger{15};
constexpr field<uint16_t> kFramesTrigger{14};  // +14 and the trigger +15 in one store

// Shared by every hinge of the stage.
constexpr uint32_t kHingeScale = 0x80137FA0;  // VECTOR, 1024 each
constexpr uint32_t kHingeAngle = 0x80137FB0;  // i16

constexpr uint32_t kDrawnBits = 0x06;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kEighth = 512, kQuarter = 1024;
constexpr uint32_t kDrawKind = 7;
constexpr uint32_t kOpenFrames = 16, kCloseFrames = 8;
constexpr int32_t kOpenStep = -64, kCloseStep = 128;

constexpr uint32_t kHomeRoom = 0x0105;  // stage 05, room 01
constexpr uint32_t kFirstTalkFlag = 1665, kFlagsPerGroup = 4;

void set_scale(module_instance* m, uint32_t v, uint32_t s) {
  guest_rec r{m, v};
  r.set(kapu::kVecX, s);
  r.set(kapu::kVecY, s);
  r.set(kapu::kVecZ, s);
}

// Turns the shared hinge angle by `step` a frame while the count runs;
// true once it has run out.
bool swing(module_instance* m, guest_rec& w, int32_t step) {
  if (w.get(kFrames) == 0) return true;
  w.set(kFrames, w.get(kFrames) - 1);
  port::store_u16(m, kHingeAngle, uint32_t(port::load_s16(m, kHingeAngle) + step));
  return false;
}

}  // namespace

// Set-up at an eighth of the size, grey; the next state.
uint32_t Prop_model_eighth_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kVectorSize);
  guest_rec w{m, work};
  kapu::matrix_set_identity(m, work + kMatrix);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawnBits);
  set_scale(m, f.local(0), kEighth);
  ScaleMatrix(m, work + kMatrix, f.local(0));
  func_8002F9C4(m, work, 0);
  w.set(kColour, kGrey);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// The draw-list entry of kind 7.
uint32_t Prop_model_draw7(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return func_80051B68(m, work, kDrawKind, 0, 0);
}

// Waits for the trigger, then sets up at a quarter of the size with the
// shared angle at 0 and 16 frames of opening ahead.
uint32_t Hinge_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kTrigger) == 0) return 0;
  kapu::matrix_set_identity(m, work + kMatrix);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawnBits);
  set_scale(m, kHingeScale, kQuarter);
  ScaleMatrix(m, work + kMatrix, kHingeScale);
  func_8002F9C4(m, work, 0);
  // QUIRK: one angle for every hinge of the stage.
  port::store_u16(m, kHingeAngle, 0);
  w.set(kFramesTrigger, kOpenFrames);
  w.set(kColour, kGrey);
  w.set(kStep, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// Opens a quarter turn over 16 frames, waits for the trigger, closes over
// 8 frames and hands on; the matrix from the angle every frame.
uint32_t Hinge_swing(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (swing(m, w, kOpenStep)) w.set(kStep, 1);
      break;
    case 1:
      if (w.get(kTrigger) != 0) {
        w.set(kFramesTrigger, kCloseFrames);
        w.set(kStep, 2);
      }
      break;
    case 2:
      if (swing(m, w, kCloseStep)) w.set(kObjState, w.get(kObjState) + 1);
      break;
    default:
      break;
  }
  kapu::matrix_set_identity(m, work + kMatrix);
  RotMatrixX(m, uint32_t(port::load_s16(m, kHingeAngle)), work + kMatrix);
  ScaleMatrix(m, work + kMatrix, kHingeScale);
  return 0;
}

// Flag 1665 + 4a + b, only in stage 05 room 01.
uint32_t Prop_talk_flag_on(module_instance* m, uint32_t a, uint32_t b) {
  fn_frame f(m);
  // QUIRK: the flag number is not range-checked.
  if (port::load_u16(m, kapu::kStageRoomWord) == kHomeRoom)
    Sce_flag_on(m, kFirstTalkFlag + kFlagsPerGroup * a + b);
  return 0;
}

}  // namespace stage_common::hinge_props

// The swelling model (Fx_swell_main's class): a bound model that grows by
// 4373/4096 and fades by 8 a channel each frame for sixteen frames, drawn
// with the model's own colour array.
#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

constexpr port::field<uint8_t> kFramesLeft = kFxTimer;
constexpr uint32_t kSwellFrames = 16;
constexpr uint32_t kStartColour = 0x02808080;  // semi-transparent, grey 128
constexpr uint32_t kFadeStep = 0x080808;
constexpr uint32_t kReleaseState = 2;

// A model's colour array, which the colour-array drawers read.
constexpr port::field<uint32_t> kModelColours{16};

// The growth factor, one VECTOR in the frame.
constexpr int32_t kGrowth = 0x1115;
constexpr uint32_t kStepFrame = 16;

}  // namespace

// State 0: visible, the class's model bound, full colour, the near model's
// colour array for the drawer, sixteen frames to go.
uint32_t Fx_swell_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kFxVisible);
  Obj_model_bind(m, work, kResTableStage, 0);
  w.set(kFxModelColour, kStartColour);
  const uint32_t near_model = guest_rec{m, w.get(kFxModelSet)}.get(model_set_slot(kModelSlotNear));
  w.set(kFxModelColours, guest_rec{m, near_model}.get(kModelColours));
  w.set(kObjState, 1);
  w.set(kFramesLeft, kSwellFrames);
  return 0;
}

// State 1: counts down (the last frame still grows and fades, then the
// release state follows), scales the matrix and darkens the colour word.
uint32_t Fx_swell_step(module_instance* m, uint32_t work) {
  fn_frame f(m, kStepFrame);
  guest_rec w{m, work};
  const uint32_t left = w.get(kFramesLeft);
  w.set(kFramesLeft, left - 1);
  if (left == 1) w.set(kObjState, kReleaseState);
  guest_rec growth{m, f.local(0)};
  growth.set(kVecX, kGrowth);
  growth.set(kVecY, kGrowth);
  growth.set(kVecZ, kGrowth);
  ScaleMatrix(m, work + kFxMatrix, f.local(0));
  w.set(kFxModelColour, w.get(kFxModelColour) - kFadeStep);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_swell,
    PORT_FN(0x80044998, Fx_swell_init),
    PORT_FN(0x80044A00, Fx_swell_step))

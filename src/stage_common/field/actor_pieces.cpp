#include "src/stage_common/field/actor_pieces.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjAnimControl;
using kapu::kObjAnimNumber;
using kapu::kObjSubState;

// The text's gesture cue: the new-page bit of the windows' mask, read as
// its byte.
constexpr uint32_t kCueBit = kapu::kMaskNewPage >> 16;
constexpr uint32_t kLastFrame = 0x80;  // of the frame record's control byte

constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimGesture = 8;
constexpr uint32_t kStepStart = 0, kStepWait = 1, kStepGesture = 2;
constexpr uint32_t kShadowSize = 48, kShadowB = 512, kShadowC = 0;

}  // namespace

// A behaviour that only stands: animation 0 requested on its first frame.
uint32_t Actor_behaviour_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) != kStepStart) return 0;
  w.set(kObjAnimNumber, kAnimStand);
  w.set(kObjSubState, kStepWait);
  return 0;
}

// A behaviour that stands and plays gesture 8 once each time the text
// gives its cue, standing again after the gesture's last frame.
uint32_t Actor_behaviour_gesture(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case kStepStart:
      w.set(kObjAnimNumber, kAnimStand);
      w.set(kObjSubState, kStepWait);
      [[fallthrough]];
    case kStepWait:
      if (port::load_u8(m, kapu::kMojiCueByte) & kCueBit) {
        w.set(kObjSubState, kStepGesture);
        w.set(kObjAnimNumber, kAnimGesture);
      }
      return 0;
    case kStepGesture:
      if (w.get(kObjAnimControl) & kLastFrame) {
        w.set(kObjAnimNumber, kAnimStand);
        w.set(kObjSubState, kStepWait);
      }
      return 0;
    default:
      return 0;
  }
}

// An actor's frame: the previous position kept, its mode run, its shadow
// drawn; the animation advances from the second frame of a mode on.
uint32_t Actor_mode_main(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  run_state(m, c.table, work, kapu::kObjState.offset);
  guest_rec w{m, work};
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if (w.get(kObjSubState) != 0) {
    func_80032488(m, work);
  } else {
    w.set(kObjSubState, 1);
  }
  return 0;
}

}  // namespace stage_common

// The square's gesture steps (a work's motion switches to the gesture
// while the text system's gesture bit is set and back at the end of the
// gesture's frames) and the flyer's stage rows: its drift and move on the
// stage's height-bob table, and the two releases beside them.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/flyer_tint_vectors.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using kapu::kMojiCueByte;

constexpr field<uint8_t> kGestureSubState = kapu::kObjSubState;  // +10
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;  // bit 7: a hold or jump record
constexpr uint8_t kTextGesture = 0x20;
constexpr uint8_t kFrameHold = 0x80;
constexpr uint8_t kMotionIdle = 0, kMotionGesture = 8;

}  // namespace

// Back to the idle motion on the first call.
uint32_t St06_gesture_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kGestureSubState) == 0) {
    w.set(kapu::kObjAnimNumber, kMotionIdle);
    w.set(kGestureSubState, 1);
  }
  return 0;
}

// Idle until the text asks for a gesture; gestures until a hold or jump
// frame, then idles again.
uint32_t St06_gesture_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kGestureSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kMotionIdle);
      w.set(kGestureSubState, 1);
      [[fallthrough]];
    case 1:
      if (port::load_u8(m, kMojiCueByte) & kTextGesture) {
        w.set(kGestureSubState, 2);
        w.set(kapu::kObjAnimNumber, kMotionGesture);
      }
      break;
    case 2:
      if (w.get(kFrameControl) & kFrameHold) {
        w.set(kapu::kObjAnimNumber, kMotionIdle);
        w.set(kGestureSubState, 1);
      }
      break;
    default:
      break;
  }
  return 0;
}

namespace {

using namespace stage_common;

// The flyer's height bob, eight i16 by the frame counter's low bits.
constexpr flyer_tables kFlyerBob{0x80125590};

constexpr auto Flyer_drift_step = Flyer_turn_fly;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_gesture,
    PORT_FN(0x801121A8, Obj_work960_release),
    PORT_FN(0x801121C8, St06_gesture_reset),
    PORT_FN(0x801121E8, St06_gesture_step),
    PORT_LIB_FN(0x80115CAC, Flyer_drift_step, kFlyerBob),
    PORT_FN(0x80115DE4, Obj_work960_release),
    PORT_LIB_FN(0x80115E04, Flyer_move_step, kFlyerBob))

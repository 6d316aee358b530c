#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_figure.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjFlags;

constexpr field<uint8_t> kStep = kapu::kObjBehaviour;  // +9
constexpr field<uint8_t> kFrames{12};
constexpr field<uint32_t> kProbe{120};
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;  // +167
// The running event's byte +7, which the stage's second-half actor waits on.
using kapu::kEventSignal;
constexpr uint32_t kSignal = 3;

constexpr uint32_t kVisible = 0x02, kHeldLast = 0xFF;
constexpr uint32_t kScale = 512, kColourPlain = 0x4210;
constexpr uint32_t kAppearAnim = 12, kActAnim = 13, kPoseAnim = 42, kLeaveAnim = 14;
constexpr uint32_t kPoseFrame = 7;
constexpr uint32_t kActFrames = 32, kSignalFrame = 3, kPoseFrames = 15;

bool at_end(guest_rec& w) { return w.get(kFrameControl) == kHeldLast; }

void next_state(guest_rec& w) {
  w.set(kStep, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
}

}  // namespace

// State 0: shown on the ground below its spawn height, animation 12 to its
// end.
uint32_t St05_event_figure_appear(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) == 0) {
    w.set(kObjFlags, w.get(kObjFlags) | kVisible);
    func_8002F9C4(m, work, 0);
    w.set(kProbe, 0);
    w.set(kFrames, 0);
    w.set(kapu::kObjScaleX, kScale);
    w.set(kapu::kObjScaleY, kScale);
    w.set(kapu::kObjScaleZ, kScale);
    w.set(kapu::kObjColour, kColourPlain);
    const uint32_t y = uint32_t(w.get(kapu::kObjPosY)) + func_80048E6C(m, work);
    w.set(kapu::kObjPosY, y);
    w.set(kapu::kObjPos16Y, port::shl(y, 16));
    save_previous_position(m, work);
    func_800322A8(m, work, kAppearAnim, 0);
    w.set(kStep, 1);
    return 0;
  }
  if (at_end(w)) next_state(w);
  func_80032488(m, work);
  return 0;
}

// State 1: animation 13 to its end, then 32 frames of animation 42.
uint32_t St05_event_figure_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      func_800322A8(m, work, kActAnim, 0);
      w.set(kStep, 1);
      break;
    case 1:
      if (at_end(w)) w.set(kStep, 2);
      func_80032488(m, work);
      break;
    case 2:
      func_800322A8(m, work, kPoseAnim, 0);
      w.set(kStep, 3);
      break;
    case 3:
      w.set(kFrames, w.get(kFrames) + 1);
      if (w.get(kFrames) == kActFrames) {
        w.set(kFrames, 0);
        next_state(w);
      }
      func_80032488(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// State 2: the pose held 15 frames, the event signalled on the third;
// animation 14 to its end, then the work is released.
uint32_t St05_event_figure_leave(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      func_800322A8(m, work, kPoseAnim, kPoseFrame);
      w.set(kFrames, w.get(kFrames) + 1);
      if (w.get(kFrames) == kSignalFrame) port::store_u8(m, kEventSignal, kSignal);
      if (w.get(kFrames) == kPoseFrames) w.set(kStep, 1);
      break;
    case 1:
      func_800322A8(m, work, kLeaveAnim, 0);
      w.set(kStep, 2);
      break;
    case 2:
      if (at_end(w)) func_80031824(m, work);
      func_80032488(m, work);
      break;
    default:
      // QUIRK: a figure sent here from the act's timed step stays in step 3.
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_figure,
    PORT_FN(0x8010B8B0, St05_event_figure_appear),
    PORT_FN(0x8010B9E4, St05_event_figure_act),
    PORT_FN(0x8010BAD0, St05_event_figure_leave))

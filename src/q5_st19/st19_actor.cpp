#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st19 {
namespace {

using port::load_s32;

constexpr int16_t kSetupHeading = 1024;
constexpr uint32_t kScaleWord = 0x02000200;   // scale x and y, 0x200 each
constexpr uint32_t kScaleColour = 0x42100200;  // scale z 0x200, colour 0x4210
constexpr uint32_t kSetupAnim = 8;
constexpr uint32_t kCutJump = 5;         // the cut in which set-up hands over
constexpr uint32_t kCutBehaviour = 4;
constexpr int16_t kPlaceX = -1700, kPlaceZ = -2550;
constexpr int32_t kPlaceStopFrame = 45;
constexpr uint32_t kAnim9 = 9;
constexpr int32_t kAnim9StopFrame = 5;

using kapu::kEventTimelineCuts;  // its first byte is the big cut

bool fresh(guest_rec& w) { return w.get(kapu::kObjSubState) == 0; }
void step_on(guest_rec& w) { w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1); }
void pose(module_instance* m, uint32_t work) {
  func_80032538(m, work);
  func_800334C4(m, work);
}
void pose_at(module_instance* m, guest_rec& w, int16_t y) {
  if (!fresh(w)) return;
  w.set(kapu::kObjPosY, uint32_t(y));
  pose(m, w.addr);
  step_on(w);
}
// Posing stops in the frame the step's frame counter shows `frame`.
void stop_posing_at(module_instance* m, guest_rec& w, int32_t frame) {
  if (load_s32(m, kapu::kEventStepCount) == frame) w.set(kObjPoseFromFrame, 0);
}

}  // namespace

// QUIRK: +13 is incremented, not set; a second set-up leaves it at 2.
uint32_t St19_actor_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!fresh(w)) return 0;
  w.set(kapu::kObjHeading, uint32_t(kSetupHeading));
  store_u32(m, w.at(kapu::kObjScale), kScaleWord);
  store_u32(m, w.at(kapu::kObjScale + 4), kScaleColour);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, w.at(kapu::kObjSubtype));
  func_800322A8(m, work, kSetupAnim, 0);
  pose(m, work);
  w.set(kObjPoseFromFrame, w.get(kObjPoseFromFrame) + 1);
  step_on(w);
  if (port::load_u8(m, kEventTimelineCuts) == kCutJump) {
    w.set(kapu::kObjBehaviour, kCutBehaviour);
    w.set(kapu::kObjSubState, 0);
  }
  return 0;
}

// The actor stands high and is posed.
uint32_t St19_actor_pose_high(module_instance* m, const st19_actor_heights& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  pose_at(m, w, c.high);
  return 0;
}

// The actor stands low and is posed.
uint32_t St19_actor_pose_low(module_instance* m, const st19_actor_heights& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  pose_at(m, w, c.low);
  return 0;
}

// The actor stops posing.
uint32_t St19_actor_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!fresh(w)) return 0;
  w.set(kapu::kObjSubState, 1);
  w.set(kObjPoseFromFrame, 0);
  return 0;
}

// Places the actor at its start.
uint32_t St19_actor_place(module_instance* m, const st19_actor_heights& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (fresh(w)) {
    w.set(kapu::kObjPosX, uint32_t(kPlaceX));
    w.set(kapu::kObjPosY, uint32_t(c.place));
    w.set(kapu::kObjSubState, 1);
    w.set(kapu::kObjPosZ, uint32_t(kPlaceZ));
  }
  stop_posing_at(m, w, kPlaceStopFrame);
  return 0;
}

// The actor plays animation 9.
uint32_t St19_actor_anim9(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (fresh(w)) {
    func_800322A8(m, work, kAnim9, 0);
    w.set(kObjPoseFromFrame, w.get(kObjPoseFromFrame) + 1);
    step_on(w);
  }
  stop_posing_at(m, w, kAnim9StopFrame);
  return 0;
}

namespace {

// Their heights: posed high, posed low, at their place.
constexpr st19_actor_heights kActorAHeights{-130, 70, -20};
constexpr st19_actor_heights kActorBHeights{-80, 0, 0};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_actor,
    PORT_FN(0x8010522C, St19_actor_setup),
    PORT_LIB_FN(0x801052E8, St19_actor_pose_high, kActorAHeights),
    PORT_LIB_FN(0x8010533C, St19_actor_pose_low, kActorAHeights),
    PORT_FN(0x80105390, St19_actor_hold),
    PORT_LIB_FN(0x801053B8, St19_actor_place, kActorAHeights),
    PORT_FN(0x80105408, St19_actor_anim9),
    PORT_FN(0x801074A4, St19_actor_setup),
    PORT_LIB_FN(0x80107560, St19_actor_pose_high, kActorBHeights),
    PORT_LIB_FN(0x801075B4, St19_actor_pose_low, kActorBHeights),
    PORT_FN(0x80107608, St19_actor_hold),
    PORT_LIB_FN(0x80107630, St19_actor_place, kActorBHeights),
    PORT_FN(0x8010767C, St19_actor_anim9))

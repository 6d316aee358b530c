// Stage 14's opening actor: a figure that rises, plays its animation
// (frozen on a key), sinks and follows a path by its animation's key, by
// behaviour.
#include "src/q5_st14/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st14/st14_scenes.h"

namespace q5_st14 {
namespace {

constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kFreeze{13};  // the main routine poses instead of animating
constexpr field<uint8_t> kHeld{14};    // rising and sinking stop
constexpr int32_t kFacing = 2048;
constexpr uint32_t kScaleWord = 0x02000200;   // 512, 512
constexpr uint32_t kScaleColour = 0x42100200;  // 512, colour 0x4210
constexpr int32_t kRiseStep = 6, kSinkStep = 3;
constexpr uint32_t kAnimStopKey = 86;

void lift(guest_rec& w, int32_t dy, int32_t dz) {
  w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + dy));
  w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + dz));
}

}  // namespace

// Behaviour 0, its first frame: drawn, its model bound, facing +z, the
// first pose of animation 0, frozen and held.
uint32_t St14_intro_actor_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) != 0) return 0;
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kapu::kObjHeading, kFacing);
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
  func_800322A8(m, work, 0, 0);
  w.set(kFreeze, w.get(kFreeze) + 1);
  w.set(kHeld, w.get(kHeld) + 1);
  w.set(kSubState, w.get(kSubState) + 1);
  return 0;
}

// Behaviour 1: rises 6 a frame unless held.
uint32_t St14_intro_actor_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kHeld) == 0) lift(w, -kRiseStep, 0);
  return 0;
}

// Behaviour 2: animation 1, frozen again on every frame its key is 86.
// QUIRK: the freeze count is a byte and wraps to 0 after 256 such frames.
uint32_t St14_intro_actor_anim1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    func_800322A8(m, work, 1, 0);
    w.set(kFreeze, 0);
    w.set(kSubState, w.get(kSubState) + 1);
  }
  if (w.get(kapu::kObjAnimPose) == kAnimStopKey) w.set(kFreeze, w.get(kFreeze) + 1);
  return 0;
}

// Behaviour 3: sinks 3 a frame unless held.
uint32_t St14_intro_actor_sink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kHeld) == 0) lift(w, kSinkStep, 0);
  return 0;
}

// Behaviour 4: a path by the animation's key, also while frozen.
uint32_t St14_intro_actor_path(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t k = w.get(kapu::kObjAnimPose);
  if (k <= 93)
    lift(w, 5, 11);
  else if (k <= 102)
    lift(w, -1, 11);
  else if (k <= 110)
    lift(w, -1, -16);
  return 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_intro_actor,
    PORT_FN(0x8010E800, St14_intro_actor_pose),
    PORT_FN(0x8010E8A0, St14_intro_actor_rise),
    PORT_FN(0x8010E8C8, St14_intro_actor_anim1),
    PORT_FN(0x8010E934, St14_intro_actor_sink),
    PORT_FN(0x8010E95C, St14_intro_actor_path))

#include "src/stage_common/st19_cast_a.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The state table and the face script tables (overlay data).
constexpr uint32_t kStates = 0x80119858;
constexpr cast_uv_script16_tables kFaceScripts{0x80119AE0, 0x80119B60};

constexpr field<uint8_t> kState{9};
constexpr field<uint8_t> kStep{10};
constexpr field<uint8_t> kHold{13};
constexpr field<uint8_t> kWalkCount{14};
constexpr field<uint32_t> kAngleWord{84};  // angle x and heading
constexpr uint32_t kFaceBlock = 1248;
constexpr uint32_t kPrevBlockBytes = 24;
constexpr uint32_t kAngleBytes = 8;

// The set-up: scale one eighth, colour 0x4210, animation 2, face pair 0.
constexpr int16_t kScale = 512;
constexpr uint16_t kColour = 0x4210;
constexpr uint32_t kSetupAnim = 2;
constexpr uint32_t kSetupPair = 0;

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void start_anim(module_instance* m, uint32_t work, int32_t anim) {
  func_800322A8(m, work, uint32_t(anim), 0);
}

void start_pair(module_instance* m, uint32_t work, int32_t pair) {
  Cast_uv_script16_start(m, kFaceScripts, work + kFaceBlock, uint32_t(pair));
}

int32_t step_frame(module_instance* m) { return int32_t(load_u32(m, kapu::kEventStepCount)); }

void run_cue(module_instance* m, guest_rec& w, const cast_a_cue& q) {
  if (q.anim != kCastANone) start_anim(m, w.addr, q.anim);
  if (q.part != 0) store_u8(m, w.addr + q.part, q.part_value);
  if (q.pair != kCastANone) start_pair(m, w.addr, q.pair);
  if (q.release_hold) w.set(kHold, 0);
  if (q.stop_walk) w.set(kWalkCount, 0);
}

void place(module_instance* m, guest_rec& w, const cast_a_state& c) {
  if (c.y0) w.set(kapu::kObjPosY, int16_t(0));
  if (c.x != kCastAKeep) w.set(kapu::kObjPosX, int16_t(c.x));
  if (c.heading != kCastAKeep) w.set(kapu::kObjHeading, int16_t(c.heading));
  if (c.z != kCastAKeep) w.set(kapu::kObjPosZ, int16_t(c.z));
  if (c.anim != kCastANone) start_anim(m, w.addr, c.anim);
  if (c.part != 0) store_u8(m, w.addr + c.part, c.part_value);
  if (c.pair != kCastANone) start_pair(m, w.addr, c.pair);
  w.set(kHold, 0);
  if (c.walk) w.set(kWalkCount, w.get(kWalkCount) + 1);
  w.set(kStep, w.get(kStep) + 1);
}

}  // namespace

// The actor's frame: its state routine, the previous position and angles
// kept, the pose held or the animation played one tick, the face stepped.
uint32_t St19_castA_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kStates + 4 * w.get(kState)), work);
  copy_bytes(m, work + kapu::kObjPos, work + kapu::kObjPrevPos, kPrevBlockBytes);
  copy_bytes(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles, kAngleBytes);
  if (w.get(kHold) != 0) {
    func_80033A28(m, work);
    func_8003346C(m, work);
  } else {
    func_80032488(m, work);
  }
  Cast_uv_script16_step_51x55_next(m, kSt19CastAGrid, work, work + kFaceBlock);
  return 0;
}

// Sets the actor up once (step 0): angles 0, scale and colour, drawn, its
// model, animation 2 and face pair 0, walking; then the next state at step 1.
uint32_t St19_castA_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) != 0) return 0;
  w.set(kAngleWord, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  w.set(kapu::kObjAngleZ, int16_t(0));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  start_anim(m, work, kSetupAnim);
  start_pair(m, work, kSetupPair);
  w.set(kHold, 0);
  w.set(kWalkCount, w.get(kWalkCount) + 1);
  w.set(kState, w.get(kState) + 1);
  w.set(kStep, w.get(kStep) + 1);
  return 0;
}

// A state: its placement at step 0, then the cue of this frame (frames
// compared exactly), then the walk.
uint32_t St19_castA_state(module_instance* m, const cast_a_state& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (c.placed && w.get(kStep) == 0) place(m, w, c);
  const int32_t t = step_frame(m);
  for (size_t i = 0; i < c.cue_count; ++i) {
    if (c.cues[i].t != t) continue;
    run_cue(m, w, c.cues[i]);
    break;
  }
  if (c.walk_step != 0 && w.get(kWalkCount) != 0)
    w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) - c.walk_step));
  return 0;
}

}  // namespace stage_common

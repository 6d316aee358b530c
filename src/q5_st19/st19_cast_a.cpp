#include "src/q5_st19/st19_cast_a.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The state tables (overlay data).
constexpr uint32_t kStates = 0x80119858;
constexpr uint32_t kStatesD = 0x80119D68;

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

// The fourth actor's set-up: angle x 0 and heading 1024 in one word,
// animation 1, script 1.
constexpr uint32_t kSetupDAngles = 0x04000000;
constexpr uint32_t kSetupDAnim = 1;
constexpr int32_t kSetupDScript = 1;

void set_scale(guest_rec& w) {
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
}

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void start_anim(module_instance* m, uint32_t work, uint32_t anim) {
  func_800322A8(m, work, anim, 0);
}

void start_pair(module_instance* m, const cast_uv_script16_tables& faces, uint32_t work,
                int32_t pair) {
  Cast_uv_script16_start(m, faces, work + kFaceBlock, uint32_t(pair));
}

int32_t step_frame(module_instance* m) { return int32_t(load_u32(m, kapu::kEventStepCount)); }

void run_cue(module_instance* m, const cast_uv_script16_tables& faces, guest_rec& w,
             const cast_a_cue& q) {
  if (q.anim != kCastANone) start_anim(m, w.addr, uint32_t(q.anim));
  if (q.part != 0) store_u8(m, w.addr + q.part, q.part_value);
  if (q.pair != kCastANone) start_pair(m, faces, w.addr, q.pair);
  if (q.release_hold) w.set(kHold, 0);
  if (q.stop_walk) w.set(kWalkCount, 0);
}

void place(module_instance* m, guest_rec& w, const cast_a_state& c) {
  if (c.y0) w.set(kapu::kObjPosY, int16_t(0));
  if (c.x != kCastAKeep) w.set(kapu::kObjPosX, int16_t(c.x));
  if (c.heading != kCastAKeep) w.set(kapu::kObjHeading, int16_t(c.heading));
  if (c.z != kCastAKeep) w.set(kapu::kObjPosZ, int16_t(c.z));
  if (c.anim != kCastANone) start_anim(m, w.addr, uint32_t(c.anim));
  if (c.part != 0) store_u8(m, w.addr + c.part, c.part_value);
  if (c.pair != kCastANone) start_pair(m, c.faces, w.addr, c.pair);
  w.set(kHold, 0);
  if (c.walk) w.set(kWalkCount, w.get(kWalkCount) + 1);
  w.set(kStep, w.get(kStep) + 1);
}

}  // namespace

// After the state: the previous position and angles kept, the pose held
// or the animation played one tick, the face stepped.
void after_state(module_instance* m, guest_rec& w, const cast_uv_grid& grid) {
  copy_bytes(m, w.addr + kapu::kObjPos, w.addr + kapu::kObjPrevPos, kPrevBlockBytes);
  copy_bytes(m, w.addr + kapu::kObjAngles, w.addr + kapu::kObjPrevAngles, kAngleBytes);
  if (w.get(kHold) != 0) {
    func_80033A28(m, w.addr);
    func_8003346C(m, w.addr);
  } else {
    func_80032488(m, w.addr);
  }
  Cast_uv_script16_step(m, grid, w.addr, w.addr + kFaceBlock);
}

// The actor's frame: its state routine, then the history, pose and face.
uint32_t St19_castA_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kStates + 4 * w.get(kState)), work);
  after_state(m, w, kSt19CastAGrid);
  return 0;
}

// The fourth actor's frame: its state routine called with (work, 0, 0).
uint32_t St19_castD_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kStatesD + 4 * w.get(kState)), work, 0u, 0u);
  after_state(m, w, kSt19CastDGrid);
  return 0;
}

// Sets the fourth actor up once (step 0): heading 1024, scale and colour,
// drawn, the class's model, animation 1 and script 1; then the next state
// at step 1.
uint32_t St19_castD_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) != 0) return 0;
  w.set(kAngleWord, kSetupDAngles);
  set_scale(w);
  w.set(kapu::kObjAngleZ, int16_t(0));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  start_anim(m, work, kSetupDAnim);
  start_pair(m, kSt19CastDFaces, work, kSetupDScript);
  w.set(kHold, 0);
  w.set(kState, w.get(kState) + 1);
  w.set(kStep, w.get(kStep) + 1);
  return 0;
}

// Sets the actor up once (step 0): angles 0, scale and colour, drawn, its
// model, animation 2 and face pair 0, walking; then the next state at step 1.
uint32_t St19_castA_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) != 0) return 0;
  w.set(kAngleWord, 0);
  set_scale(w);
  w.set(kapu::kObjAngleZ, int16_t(0));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  start_anim(m, work, kSetupAnim);
  start_pair(m, kSt19CastAFaces, work, kSetupPair);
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
    run_cue(m, c.faces, w, c.cues[i]);
    break;
  }
  if (c.walk_step != 0 && w.get(kWalkCount) != 0)
    w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) - c.walk_step));
  return 0;
}

}  // namespace stage_common

PORT_GAME_FILE(st19_cast_a)

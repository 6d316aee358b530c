#include "src/q5_st19/st19_cast_e.h"

#include <iterator>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

// The animations of St19_castE_anim_by_step, by step byte (the module's data).
constexpr uint32_t kAnimByStep = 0x809C002C;
constexpr uint32_t kLastAnimStep = 6;

constexpr field<uint8_t> kSetUp{8};
constexpr field<uint8_t> kStep{10};
constexpr field<uint32_t> kAnimTable{120};
constexpr field<uint16_t> kAnimPair{172};  // animation, previous animation
constexpr uint32_t kFirstAnim = 0xFF00;    // animation 0, previous 255
constexpr uint32_t kFaceBlock = 1248;
constexpr field<uint16_t> kFaceFrames{1248};
constexpr field<uint32_t> kFaceWord{1248};
constexpr int16_t kScale = 512;
constexpr uint16_t kColour = 0x4210;
constexpr uint32_t kFirstScriptA = 0;

// anim17_19: the first animation by step, x and heading for step 0; all
// move on to step 3, which plays.
constexpr uint32_t kLongAnims[] = {17, 18, 19};
constexpr int16_t kLongX = -2800, kLongHeading = -1024;
constexpr uint32_t kLongPlayStep = 3;

// The history both casts keep: position, angles, the animation number.
void keep_history(module_instance* m, guest_rec& w) {
  save_previous_position(m, w.addr);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
}

// The set-up both casts share: the class's model, no animation yet, scale
// and colour; not drawn.
// Cast B's last state: its place and animations, its held and played steps.
constexpr int16_t kCastBLastX = -2650, kCastBLastHeading = 1276, kCastBLastZ = 350;
constexpr uint32_t kCastBAnim10 = 10, kCastBAnim11 = 11;
constexpr uint32_t kCastBHeldStep = 2, kCastBPlayStep = 3;

void set_up_model(module_instance* m, guest_rec& w) {
  func_8002F9C4(m, w.addr, 0);
  w.set(kAnimPair, kFirstAnim);
  w.set(kAnimTable, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
}

void set_up(module_instance* m, const st19_face_cast& c, guest_rec& w) {
  set_up_model(m, w);
  w.set(kFaceWord, 0);
  Cast_uv_script8_start_a(m, c.scripts_a, w.addr + kFaceBlock, kFirstScriptA);
  Cast_uv_script8_start_b(m, c.scripts_b, w.addr + kFaceBlock, c.first_b);
  w.set(kSetUp, w.get(kSetUp) + 1);
}

void face_cues(module_instance* m, const st19_face_cast& c, uint32_t block) {
  const uint32_t cut = guest_rec{m, kapu::kEventState}.get(kapu::kEvCut0);
  const int32_t t = int32_t(load_u32(m, kapu::kEventStepCount));
  for (size_t i = 0; i < c.cue_count; ++i) {
    const st19_face_cue& q = c.cues[i];
    if (q.cut != cut || q.t != t) continue;
    if (q.a != kSt19NoScript) Cast_uv_script8_start_a(m, c.scripts_a, block, uint32_t(q.a));
    if (q.b != kSt19NoScript) Cast_uv_script8_start_b(m, c.scripts_b, block, uint32_t(q.b));
  }
}

void pose(module_instance* m, uint32_t work, st19_pose p) {
  if (p == st19_pose::held) {
    func_80033A28(m, work);
    func_8003346C(m, work);
  } else if (p == st19_pose::played) {
    func_80032488(m, work);
  }
}

void start_anim(module_instance* m, uint32_t work, uint32_t anim) { func_800322A8(m, work, anim, 0); }

}  // namespace

// The actor's frame: history, the set-up once, its state, the face cues of
// the cut and frame, the face step and the face block's frame counter.
uint32_t St19_cast_face_main(module_instance* m, const st19_face_cast& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  keep_history(m, w);
  if (w.get(kSetUp) == 0) set_up(m, c, w);
  Obj_state9_dispatch(m, state_table{c.states}, work);
  face_cues(m, c, work + kFaceBlock);
  Cast_uv_script8_step(m, c.grid, work, work + kFaceBlock);
  w.set(kFaceFrames, uint16_t(w.get(kFaceFrames) + 1));  // QUIRK: wraps at 16 bits
  return 0;
}

// Cast C's frame.
uint32_t St19_castC_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  keep_history(m, w);
  if (w.get(kSetUp) == 0) {
    set_up_model(m, w);
    w.set(kSetUp, w.get(kSetUp) + 1);
  }
  Obj_state9_dispatch(m, state_table{kSt19CastCStates}, work);
  return 0;
}

uint32_t St19_cast_pose_state(module_instance* m, const st19_cast_pose& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) == 0) {
    if (c.x != kSt19CastKeep) w.set(kapu::kObjPosX, int16_t(c.x));
    if (c.y != kSt19CastKeep) w.set(kapu::kObjPosY, int16_t(c.y));
    if (c.z != kSt19CastKeep) w.set(kapu::kObjPosZ, int16_t(c.z));
    if (c.heading != kSt19CastKeep) w.set(kapu::kObjHeading, int16_t(c.heading));
    if (c.anim == kSt19CastKeep) func_80032488(m, work);
    else start_anim(m, work, uint32_t(c.anim));
    w.set(kStep, 1);
  }
  const uint32_t step = w.get(kStep);
  if (step <= 1) {
    pose(m, work, c.early);
    if (c.walk != 0) w.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) - c.walk));
  } else {
    pose(m, work, step == 2 ? c.step2 : c.late);
  }
  return 0;
}

// Cast B plays animations 10 and 11.
uint32_t St19_castB_anim10_11(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      w.set(kapu::kObjPosX, kCastBLastX);
      w.set(kapu::kObjHeading, kCastBLastHeading);
      w.set(kapu::kObjPosZ, kCastBLastZ);
      start_anim(m, work, kCastBAnim10);
      w.set(kStep, kCastBHeldStep);
      break;
    case 1:
      start_anim(m, work, kCastBAnim11);
      w.set(kStep, kCastBPlayStep);
      return 0;
    default:
      break;
  }
  const uint32_t step = w.get(kStep);
  if (step == kCastBHeldStep) pose(m, work, st19_pose::held);
  else if (step == kCastBPlayStep) pose(m, work, st19_pose::played);
  return 0;
}

// Steps 0 and 2 to 6 start the step's animation of the module's table and
// set step 1; every call plays.
uint32_t St19_castE_anim_by_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t step = w.get(kStep);
  if (step != 1 && step <= kLastAnimStep) {
    start_anim(m, work, load_u32(m, kAnimByStep + 4 * step));
    w.set(kStep, 1);
  }
  func_80032488(m, work);
  return 0;
}

// Steps 0 to 2 start animations 17 to 19 (step 0 also places the actor)
// and move on to step 3, which plays.
uint32_t St19_castE_anim17_19(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t step = w.get(kStep);
  if (step < std::size(kLongAnims)) {
    if (step == 0) {
      w.set(kapu::kObjPosX, kLongX);
      w.set(kapu::kObjHeading, kLongHeading);
    }
    start_anim(m, work, kLongAnims[step]);
    w.set(kStep, kLongPlayStep);
  } else if (step == kLongPlayStep) {
    func_80032488(m, work);
  }
  return 0;
}

}  // namespace stage_common

PORT_GAME_FILE(st19_cast_e)

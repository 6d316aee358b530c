#include "src/stage_common/town/scene_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace stage_common {
namespace {

constexpr uint32_t kSceneScale = 512;
constexpr uint32_t kSceneColour = 0x4210;
constexpr uint32_t kDrawn = 2;
constexpr uint32_t kStartAnim = 0;

void set_scale(guest_rec& w) {
  w.set(kapu::kObjScaleX, kSceneScale);
  w.set(kapu::kObjScaleY, kSceneScale);
  w.set(kapu::kObjScaleZ, kSceneScale);
}

// Drawn, model bound, scale 512 each way, colour 0x4210; with `anim`,
// animation 0 started; state stepped.
void scene_actor_init(module_instance* m, uint32_t work, bool anim) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  set_scale(w);
  w.set(kapu::kObjColour, kSceneColour);
  if (anim) func_800322A8(m, work, kStartAnim, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
}

}  // namespace

// A scene actor's set-up with animation 0.
uint32_t Scene_actor_init_anim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  scene_actor_init(m, work, true);
  return 0;
}

// A scene actor's set-up without an animation.
uint32_t Scene_actor_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  scene_actor_init(m, work, false);
  return 0;
}

// A talking actor's set-up with its face cue lists.
uint32_t Talk_actor_init(module_instance* m, const talk_actor_cues& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  const bool first = port::load_u8(m, kapu::kEventNumber) == c.event;
  store_u32(m, c.cue_a, first ? c.event_cues_a : c.cues_a);
  store_u32(m, c.cue_b, first ? c.event_cues_b : c.cues_b);
  set_scale(w);
  w.set(kapu::kObjColour, kSceneColour);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// A scene actor's set-up, called by the class routines.
uint32_t Scene_actor_setup(module_instance* m, const scene_actor& c, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  set_scale(w);
  w.set(kapu::kObjColour, kSceneColour);
  store_u32(m, c.cue_a, c.cues_a);
  store_u32(m, c.cue_b, c.cues_b);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

uint32_t Cast_actor_main(module_instance* m, const cast_actor_main& c, uint32_t work) {
  fn_frame f(m);
  Obj_state9_move_anim2(m, state_table{c.behaviours}, work);
  return call_address(m, c.sync, work);
}

// A scene actor's frame, called by the class routines.
uint32_t Scene_actor_main(module_instance* m, const scene_actor& c, uint32_t work) {
  return Cast_actor_main(m, c.main, work);
}

// A scene actor's frame.
uint32_t Scene_actor_run(module_instance* m, const scene_actor& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) Scene_actor_setup(m, c, work);
  return Scene_actor_main(m, c, work);
}

uint32_t Scene_actor_run2(module_instance* m, const scene_actor_run2& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) scene_actor_init(m, work, true);
  return call_address(m, c.move, work);
}

}  // namespace stage_common

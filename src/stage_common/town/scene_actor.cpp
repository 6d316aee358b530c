#include "src/stage_common/town/scene_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace stage_common {
namespace {

constexpr uint32_t kSceneScale = 512;
constexpr uint32_t kSceneColour = 0x4210;

}  // namespace

uint32_t Scene_actor_setup(module_instance* m, const scene_actor& c, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  w.set(kapu::kObjScaleX, kSceneScale);
  w.set(kapu::kObjScaleY, kSceneScale);
  w.set(kapu::kObjScaleZ, kSceneScale);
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

uint32_t Scene_actor_main(module_instance* m, const scene_actor& c, uint32_t work) {
  return Cast_actor_main(m, c.main, work);
}

uint32_t Scene_actor_run(module_instance* m, const scene_actor& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) Scene_actor_setup(m, c, work);
  return Scene_actor_main(m, c, work);
}

}  // namespace stage_common

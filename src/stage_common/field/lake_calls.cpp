#include "src/stage_common/field/lake_calls.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/field/projectile.h"
#include "src/stage_common/imports.h"

namespace stage_common {

namespace {
constexpr uint32_t kSound324 = 324;
}  // namespace

// Plays sound 324 at the work's position.
uint32_t Obj_sound_324(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Sound_call2(m, kSound324, work + kapu::kObjPos);
  return 0;
}

// Spawns the common blast at the work (the adapter's one call).
uint32_t Fx_spawn_80_42_call(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Fx_spawn_80_42(m, work);
  return 0;
}

// A script step that advances the event's script to its next record (and
// its cut and sub-cut), so its own record lasts one frame.
uint32_t Event_step_next_cut(module_instance* m, uint32_t) {
  fn_frame f(m);
  func_8001F158(m);
  return 0;
}

}  // namespace stage_common

#include "src/stage_common/cast_starts.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr field<uint32_t> kSpawnGate{16};  // 0 until the spawned object or the scene sets it

void start_once(module_instance* m, uint32_t n, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) != 0) return;
  func_800322A8(m, work, n, 0);
  w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
}

}  // namespace

// Starts animation n once and steps on.
uint32_t Obj_anim_start_once(module_instance* m, const anim_number& c, uint32_t work) {
  fn_frame f(m);
  start_once(m, c.n, work);
  return 0;
}

uint32_t Obj_anim1_start_run(module_instance* m, const anim_number& c, uint32_t work) {
  fn_frame f(m);
  start_once(m, c.n, work);
  return func_80032488(m, work);
}

// Spawns one object from the copy's record in every call while the work's
// word +16 is still 0; the spawned work is not kept.
uint32_t Eve_spawn_when_clear(module_instance* m, const spawn_record& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kSpawnGate) == 0) func_8001EAE8(m, c.record);
  return 0;
}

}  // namespace stage_common

/*
 * Spawns one fixed record as an event step begins.
 */
#include "src/stage_common/event_step_spawn.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {

uint32_t Event_step_spawn(module_instance* m, const event_spawn_record& c, uint32_t ev) {
  fn_frame f(m);
  // The count is only read here, so a repeated call at 0 spawns again.
  if (guest_rec{m, ev}.get(kapu::kEvStepCount) == 0) func_8001EAE8(m, c.record);
  return 0;
}

}  // namespace stage_common

#include "src/stage_common/event_camera_step.h"

#include "src/stage_common/imports.h"

namespace stage_common {

// The event state is not read; the timers' answer is passed on.
uint32_t Event_camera_step(module_instance* m, uint32_t) {
  fn_frame f(m);
  func_8001EC0C(m);
  return func_8001F070(m);
}

}  // namespace stage_common

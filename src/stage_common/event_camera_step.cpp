#include "src/stage_common/event_camera_step.h"

#include "src/stage_common/imports.h"

namespace stage_common {

// The event state is not read.
uint32_t Event_camera_step(module_instance* m, uint32_t) {
  fn_frame f(m);
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

}  // namespace stage_common

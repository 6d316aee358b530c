#include "src/stage_common/room_step.h"

#include "src/kapu_vex.exe/main/event_state.h"

namespace stage_common {

// Clears the room routines' step word.
uint32_t Room_step_clear(module_instance* m) {
  fn_frame f(m);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

}  // namespace stage_common

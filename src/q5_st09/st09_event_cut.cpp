#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_event_cut.h"

#include "src/stage_common/imports.h"

namespace q5_st09 {

// Plays the event camera's key-frame path one frame, then steps the event
// timers and the cut.
uint32_t Event_cut_step(module_instance* m) {
  fn_frame f(m);
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_event_cut,
    PORT_FN(0x80100AF8, Event_cut_step))

// Stage 1A's event scripts (event works): the quake event (message 1 after
// the code-83 trigger, the camera quake and message 29, and the signal that
// opens door 4), the area flag, message 27, and the three hints in window 4
// once per visit. Each script finishes by setting state +8 to 1; the set's
// dispatchers and release routine come from the stage library.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// A hint: its area record word, its bit of the visit byte, its message.
struct st1a_hint {
  uint32_t area;
  uint32_t bit;
  uint32_t message;
};

uint32_t St1a_event_quake(module_instance* m, uint32_t work);
// One quake frame: 1 once the last swing has died out after 90 calls.
uint32_t St1a_event_quake_swing(module_instance* m, uint32_t work);
uint32_t St1a_event_area_flag(module_instance* m, uint32_t work);
uint32_t St1a_event_message27(module_instance* m, uint32_t work);
uint32_t St1a_event_hint(module_instance* m, const st1a_hint& c, uint32_t work);

}  // namespace q5_st1a

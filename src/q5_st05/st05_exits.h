// Stage 05's exits to stages 08 and 0F and its scripted event: the event
// routines, the scripted event's set-up and its script steps.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_exit_event_08(module_instance* m, uint32_t ev);
uint32_t St05_exit_event_0f(module_instance* m, uint32_t ev);
uint32_t St05_scripted_event_setup(module_instance* m, uint32_t ev);
uint32_t St05_scripted_event(module_instance* m, uint32_t ev);
uint32_t St05_step_place_player(module_instance* m, uint32_t ev);
uint32_t St05_step_skip_on(module_instance* m, uint32_t ev);
uint32_t St05_step_msg121(module_instance* m, uint32_t ev);
uint32_t St05_step_msg120(module_instance* m, uint32_t ev);
uint32_t St05_step_wait_window(module_instance* m, uint32_t ev);

}  // namespace q5_st05

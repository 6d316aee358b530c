// The start-up of the one-event stages 02 and 17: the frame routine that
// flags and starts the stage's event, the once-only flag setter, the
// immediate room switch and the full-screen tint.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Event_stage_flag_set(module_instance* m);
uint32_t Event_stage_starter(module_instance* m);
uint32_t Event_stage_room_switch(module_instance* m, uint32_t room);
uint32_t Event_stage_screen_tint(module_instance* m, uint32_t r, uint32_t g, uint32_t b, uint32_t mode);

}  // namespace stage_common

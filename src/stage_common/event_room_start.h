// The event stages' start-up and room control (stages 07, 12, 13 and 1B):
// the room set-up, the two room routines that start the stage's events once
// per room visit, the room change the events make while they keep running,
// and the empty routine.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

namespace event_room_start {

// Stage 07 names its room set-up as other stages do; it keeps its own.
uint32_t Stage_room_init(module_instance* m);

}  // namespace event_room_start

uint32_t Event_room_event10_start(module_instance* m, uint32_t room_work);
uint32_t Event_room_event_start(module_instance* m, uint32_t room_work);
uint32_t Event_room_nop(module_instance* m);
uint32_t Event_room_change(module_instance* m, uint32_t room);

}  // namespace stage_common

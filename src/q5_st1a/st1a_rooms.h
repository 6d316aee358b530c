// The main gate ruins' rooms: the room set-up (map grid, the weapon lock of
// the event rooms, placed objects, light and fog, minimap) and the room
// routines that start the stage's events from its scenario flags; the
// change to another room of the stage.
#pragma once

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/stage_start.h"

namespace q5_st1a {

uint32_t St1a_room_init(module_instance* m);
uint32_t Stage_room_work_clear(module_instance* m);

// Room routines, run with the room-hook work.
uint32_t Stage_room_event0_test(module_instance* m, uint32_t room_work);
uint32_t St1a_room_counter_wait(module_instance* m, uint32_t room_work);
uint32_t St1a_room_cell_watch(module_instance* m, uint32_t room_work);
uint32_t St1a_room_group_watch(module_instance* m, uint32_t room_work);
uint32_t St1a_room_flag88_watch(module_instance* m, uint32_t room_work);

uint32_t Stage_change_to_1A(module_instance* m, uint32_t room);

}  // namespace q5_st1a

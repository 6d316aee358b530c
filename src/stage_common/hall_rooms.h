// The start-up and rooms of the city hall stages 0F and 10: the room set-up
// with its event flags, the one-shot room routines that spawn the stage's
// event groups, and the room routines that place the city hall's story
// actors and hand the visit over to the event routines (flag 511).
#pragma once

#include "src/stage_common/stage_start.h"

namespace stage_common {

// Hands the visit over to the room's event routines (flag 511); 0.
uint32_t Room_event_routines_on(module_instance* m, uint32_t room_work);

}  // namespace stage_common

namespace stage_common::hall_rooms {

// Sets the room up: map grid, no weapons, exit list, placed objects, light
// and environment, no minimap; then the room's event flags and marker 0.
uint32_t Stage_room_init(module_instance* m);
// One-shot room routines that also act on marker 1 (a story actor placed
// this visit): the first spawns the copy's group, the second only marks
// the room done (255).
uint32_t Map_part_trigger6(module_instance* m, const spawn_group& c, uint32_t room_work);
uint32_t Map_part_done_mark(module_instance* m, uint32_t room_work);
// The room routine that does nothing.
uint32_t Room_routine_none(module_instance* m, uint32_t room_work);
// Places the story actor of 0x80106104 on a fresh visit under flags 39 and
// 519 without 1349; hands over to the event routines in every case.
uint32_t Room_event_spawn1(module_instance* m, uint32_t room_work);
// From room event 2 on, places the story actor of 0x80106144 once a visit
// (marker 1), starting its talk at once under flag 530 without 532, or
// else a second actor under flags 521 and 1349 without 529; earlier room
// events hand over to the event routines.
uint32_t Room_event_spawn2(module_instance* m, uint32_t room_work);

}  // namespace stage_common::hall_rooms

// The main gate's room start-up, its room routines and the script steps of
// its opening sequence.
#pragma once

#include "src/stage_common/prelude.h"
#include "src/stage_common/stage_start.h"

namespace stage_common::gate_rooms {

// Sets the room up: background and map grid, flag 799 in room 0, no
// special weapons, exits, placed objects, environment, no area map; ends
// with the room step word cleared.
uint32_t Gate_room_init(module_instance* m);
// Spawns the gate group once, then waits for flag 33 (with 106 clear) to
// end member 0 and start event 51 once.
uint32_t Gate_event51_trigger(module_instance* m, uint32_t room_work);
// Once a visit: switches the four gate cells to their loaded data and
// spawns the copy's group.
uint32_t Gate_map_patch_group(module_instance* m, const spawn_group& c, uint32_t room_work);
// Places the gate actor unless flag 568 is set (nothing while event 51 is
// due in room-event 7); hands the visit over to the room-event routines.
uint32_t Gate_cast_setup(module_instance* m, uint32_t room_work);
// Requests a change to room `room` of the loaded stage.
uint32_t Gate_room_change(module_instance* m, uint32_t room);

// The opening sequence's script steps, each run with the event state.
uint32_t Gate_seq_step_room1(module_instance* m, uint32_t event);
uint32_t Gate_seq_step_room2(module_instance* m, uint32_t event);
uint32_t Gate_seq_step_room3(module_instance* m, uint32_t event);
uint32_t Gate_seq_step_room0(module_instance* m, uint32_t event);
uint32_t Gate_seq_step_room4(module_instance* m, uint32_t event);
uint32_t Gate_seq_step_cast9(module_instance* m, uint32_t event);
// Camera at the origin, the sequence's camera path and script, the twelve
// cast actors.
uint32_t Gate_seq_setup(module_instance* m, uint32_t event);

}  // namespace stage_common::gate_rooms

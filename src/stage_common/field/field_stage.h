// The field stages' framework around their rooms: the field form of the
// room start-up (weapons allowed, ends with the copy's room event set-up),
// the field forms of the room event set-up and the one-shot room routines,
// the map-cell patch, the grid movers' group spawner and the event director
// step that waits for a screen fade. Each copy runs on its overlay's own
// tables.
#pragma once

#include "src/stage_common/field/grid_mover_ctrl.h"
#include "src/stage_common/town/town_stage.h"

namespace stage_common {

// Stage_room_init3's: the room tables, and the console address of the
// copy's room event set-up, run last.
struct field_room_start {
  room_init_tables room;
  uint32_t event_setup;
};

// The town start-up with the player's special weapon allowed, ending with
// the copy's room event set-up.
uint32_t Stage_room_init3(module_instance* m, const field_room_start& c);

// The field forms of the room event set-up and the one-shot routines.
constexpr auto Stage_room_event_init2 = Stage_room_event_init3;
constexpr auto Map_part_trigger3 = Map_part_trigger4;
constexpr auto Map_part_trigger6 = Map_part_trigger5;

// A copy's point whose map cell is relinked.
struct cell_patch_point {
  int16_t x, y, z;
};

// Relinks the map cell under the point (-256, 0, 6912) to the loaded data
// of id 0x80100000; the cell's previous data pointer.
uint32_t Stage_map_cell_patch(module_instance* m);
// The same under the copy's own point.
uint32_t Stage_map_cell_patch_at(module_instance* m, const cell_patch_point& c);

// The grid group work's first state: picks the group by stage and event,
// makes its members in the 268-byte pool and moves on to the running state;
// outside room 0 or without a group it releases itself.
uint32_t Grid_mover_group_spawn(module_instance* m, const grid_mover_tables& c, uint32_t work);

// An event director's step that runs the current step routine, waits for a
// running screen fade to end (moving on to its next class routine when none
// runs) and keeps the event camera and timers going.
uint32_t Event_step_fade_wait(module_instance* m, uint32_t work);

}  // namespace stage_common

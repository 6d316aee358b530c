// Stage start-up and room hooks: the routines every stage overlay carries
// for the main executable's stage loader, room change and field-play step,
// each copy on its overlay's own tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Stage_table_set's six class tables, in the order of the scratchpad words:
// the 960-byte, 1444-byte, 268-byte, 72-byte, event-work and 80-byte pools.
struct class_tables {
  uint32_t work960, work1444, work268, work72, eve_work, work80;
};

// Stage_room_hook2's tables: the room-entry routines by room, and per stage
// phase the address of a table of room-phase routines by room.
struct room_hook_tables {
  uint32_t room_entry;
  uint32_t phases;
};

// Stage_room_hook3's: per stage phase, a table of room routines by room.
struct phase_tables {
  uint32_t phases;
};

// Stage_room_init4's per-room tables: background model lists, placement
// lists, exit words, light-record indexes (into `lights`, 8 bytes each) and
// 40-byte environment records.
struct room_init_tables {
  uint32_t backgrounds, placements, exits, light_index, lights, environments;
};

// Map_part_trigger's spawn group: {u32 count, u32 address of count 20-byte
// spawn records}.
struct spawn_group {
  uint32_t group;
};

// The room-entry spawns of stages 03 and 13: the spawn record of the first
// visit, and the stage's group spawn routine (a stage routine, by address).
struct room_entry_spawns {
  uint32_t first_spawn;
  uint32_t phase_objects_set;
};

// What a room start-up does with the room's weapon permission byte.
enum class room_weapons { untouched, cleared, allowed };

// The room start-ups' common steps, for the signed room byte's room:
// background models, the scratchpad map grid and exit word, the weapon
// permission, the placed objects, lights and fog, and no minimap number.
void room_setup(module_instance* m, const room_init_tables& c, room_weapons weapons);
// Its two halves, for start-ups that set the room up between them: the
// background models and the map grid; then the exit word, the placed
// objects (the request flag passed signed), lights and fog, and the minimap
// number.
void room_grid_setup(module_instance* m, const room_init_tables& c);
// The map grid alone: the room's grid words and the map-cell table in the
// scratchpad.
void room_map_grid(module_instance* m);
void room_objects_setup(module_instance* m, const room_init_tables& c, uint32_t minimap);

// A stage-change request to the room of the stage at the origin, facing 0,
// without fades.
void stage_change_request(module_instance* m, uint32_t request, uint32_t stage, uint32_t room);

uint32_t Stage_table_set(module_instance* m, const class_tables& c);
uint32_t Stage_table_set2(module_instance* m, const class_tables& c);
uint32_t Stage_room_hook2(module_instance* m, const room_hook_tables& c);
uint32_t Stage_room_hook3(module_instance* m, const phase_tables& c);
uint32_t Stage_room_init4(module_instance* m, const room_init_tables& c);
uint32_t Map_part_trigger(module_instance* m, const spawn_group& c, uint32_t room_work);
uint32_t Room_entry_spawn_check(module_instance* m, const room_entry_spawns& c,
                                uint32_t room_work);
uint32_t Room_entry_spawn_if_set(module_instance* m, const room_entry_spawns& c,
                                 uint32_t room_work);
uint32_t Stage_change_to_07(module_instance* m, uint32_t room);

}  // namespace stage_common

// The underground ruin's start-up: the room set-up (map grid, the stage
// data bytes its rooms patch, placed objects, light and fog, minimap), the
// room-entry marks alone, and the rotating-tile rooms' hook.
#pragma once

#include "src/q5_st09/prelude.h"
#include "src/stage_common/stage_start.h"

namespace q5_st09 {

// The room set-up's overlay tables: the room tables (no background lists),
// the minimap words by room, and the three data bytes rooms 0, 1 and 2
// patch before their objects are placed.
struct st09_start_tables {
  room_init_tables room;
  uint32_t minimaps;
  uint32_t room0_patch, room1_patch, room2_patch;
};

// Two stages name their room set-up Stage_room_init; this one keeps its
// name in a namespace of its own.
namespace st09 {
uint32_t Stage_room_init(module_instance* m, const st09_start_tables& c);
}  // namespace st09
uint32_t St09_room_event_init(module_instance* m);

}  // namespace q5_st09

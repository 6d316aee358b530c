// The ruin of stage 14's start-up and room routines: the room set-up (map
// grid, exits, placed objects, light and fog, minimap, room events), the
// lift rooms' exit watch and the progress room that leads from the lift
// switch to the boss and the closing message.
#pragma once

#include "src/q5_st14/prelude.h"
#include "src/stage_common/room_obj.h"
#include "src/stage_common/stage_start.h"

namespace q5_st14 {

// The room set-up's overlay tables: the room tables (no background lists),
// the minimap words by room and the room event start-up's tables.
struct st14_start_tables {
  room_init_tables room;
  uint32_t minimaps;
  room_event_tables events;
};

// The progress room's data: the area that starts the second scene, the
// room event ids and the records it applies, and the spawn record of the
// first step.
struct st14_progress_tables {
  uint32_t boss_area;
  uint32_t event_ids;
  uint32_t records_scene;
  uint32_t records_done;
  uint32_t spawn;
};

namespace st14 {
uint32_t Stage_room_init(module_instance* m, const st14_start_tables& c);
}  // namespace st14
uint32_t St14_room_lift_exit(module_instance* m, uint32_t room_work);
uint32_t St14_room_progress(module_instance* m, const st14_progress_tables& c, uint32_t room_work);

}  // namespace q5_st14

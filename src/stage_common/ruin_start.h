// The opening ruin's start-up: the per-room set-up of its five rooms, the
// trigger list that starts its three scenes, and the 960-byte work's
// self-release of its state tables.
#pragma once

#include "src/stage_common/stage_start.h"

namespace stage_common {

// The start-up's overlay tables: the room tables, the minimap words by room,
// and the trigger list of {i16 scenario flag, u8 event number, pad} records
// ended by flag -1.
struct st00_start_tables {
  room_init_tables room;
  uint32_t minimaps;
  uint32_t triggers;
};

uint32_t Stage_room_init(module_instance* m, const st00_start_tables& c);
uint32_t Ruin_start_event_trigger(module_instance* m, const st00_start_tables& c);
uint32_t Obj_work960_release_self(module_instance* m, uint32_t work);

}  // namespace stage_common

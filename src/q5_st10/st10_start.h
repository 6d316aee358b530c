// Stage 10's room start-up and its first-visit room routine.
#pragma once

#include "src/q5_st10/prelude.h"

namespace q5_st10 {

// Sets the room up: background and map grid, the two story pairs moved on
// from the stage's eleventh load, room 0's rebuilt part by the story, the
// special weapon (room 0 only), exits, placed objects, environment, no area
// map; ends with the room-event start.
uint32_t St10_room_init(module_instance* m);
// The room-event start: room step cleared, the spawn-group members
// forgotten, the flag pairs of the room-event byte applied.
uint32_t St10_room_event_init(module_instance* m);
// Once a visit: spawns the room's group, then event 99 on the first visit,
// or its left-behind actor (for this room only) on later ones.
uint32_t St10_event99_trigger(module_instance* m, uint32_t room_work);

}  // namespace q5_st10

// Stage 0A's spine: its room event set-up, the room routine that opens the
// arena by flag and starts the fight's two scenes, the watch works that hold
// the player at the arena's mouth and on the way out, and the small prop
// model of the 80-byte pool.
#pragma once

#include "src/q5_st0a/prelude.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st0a {

// Stage 0A's room event set-up is the town one over its map-part list and
// the part states by progress byte.
constexpr auto Stage_room_event_init = Stage_room_event_init3;

// The arena's room routine: its spawn group, and the event works it makes
// (class 13 with subtype 0 for the arena watch, 1 for the exit watch).
struct arena_events {
  uint32_t arena_group;
  uint32_t arena_watch_class;  // class and subtype halfword
  uint32_t exit_watch_class;
};

// The prop model's scale vector (four words) in the stage's private data.
struct prop_model {
  uint32_t scale;
};

uint32_t St0a_arena_events(module_instance* m, const arena_events& c, uint32_t room_work);
uint32_t St0a_arena_watch(module_instance* m, uint32_t work);
uint32_t St0a_exit_watch(module_instance* m, uint32_t work);
uint32_t St0a_prop_model(module_instance* m, const prop_model& c, uint32_t work);

}  // namespace q5_st0a

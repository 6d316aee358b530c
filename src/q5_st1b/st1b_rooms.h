// Stage 1B's room start-up, its stage routine and its room routines: the
// travel point and the special weapons by room (variant 11 forbids both and
// runs no entry routine), the rooms' entry routines with their flag pairs,
// event 84 and the four-phase set of objects, and the per-frame routines
// that start events 72, 73 and 86 or spawn the rooms' groups.
#pragma once

#include "src/stage_common/town/town_stage.h"
#include "src/stage_common/room_progress.h"
#include "src/q5_st1b/prelude.h"

namespace q5_st1b {

// The room start-up: background, map grid, special bytes, exits, placed
// objects, light and fog, no minimap, then the room event set-up.
uint32_t St1b_room_init(module_instance* m);
// The room's entry routine until flag 511 is set (variant 11 sets it at
// once), then in the same frame and from then on its per-frame routine.
uint32_t St1b_room_hook(module_instance* m);

// Entry routines (each ends by setting flag 511, but phase a once done);
// the phase objects are Phase_objects_set's (st03_rooms.h).
uint32_t St1b_entry_event84(module_instance* m, uint32_t room_work);
uint32_t St1b_entry_pairs(module_instance* m, uint32_t room_work);
uint32_t St1b_entry_phase_a(module_instance* m, uint32_t room_work);
uint32_t St1b_entry_phase_b(module_instance* m, uint32_t room_work);

// Per-frame routines.
uint32_t St1b_room_events_72_73(module_instance* m, uint32_t room_work);
uint32_t St1b_room_group_replace(module_instance* m, uint32_t room_work);
uint32_t St1b_room_event86(module_instance* m, uint32_t room_work);
uint32_t St1b_room_event86_or_group(module_instance* m, uint32_t room_work);

}  // namespace q5_st1b

namespace q5_st1b {

// The flag-pair list and its settings by variant (the room event set-up's),
// and the phase objects: the counts by phase (room 8's after the others'),
// the records of the other rooms and of room 8. The rooms' routines and the
// rows of the library's set-ups share them.
inline constexpr room_event_tables kFlagPairs{0x8010DAA0, 0x8010DAA8};
inline constexpr phase_objects kPhaseObjects{0x8010DB08, 0x8010D99C, 0x8010DA3C, 8};

}  // namespace q5_st1b

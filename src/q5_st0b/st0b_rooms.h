// The lake stage's rooms: the room set-up (background models, map grid,
// the special weapon allowed, the warp pointed at stage 8, exits, placed
// objects, light and fog, the event spawn groups cleared), the event reset,
// and the room routines that start events 33, 35, 38 and 39 or spawn the
// lake's groups by scenario flags.
#pragma once

#include "src/q5_st0b/prelude.h"
#include "src/stage_common/stage_start.h"

namespace q5_st0b {

// Stage 0B's own room set-up keeps the shared name in a namespace of its own.
namespace st0b {
uint32_t Stage_room_init(module_instance* m);
}  // namespace st0b

// The lake's room tables: backgrounds, placements, exits, light indexes,
// light records, environment records.
inline constexpr room_init_tables kSt0bRooms{0x80119354, 0x80119554, 0x801195EC,
                                             0x80119774, 0x8011974C, 0x8011960C};

// Clears the event spawn groups and the room routines' state word.
uint32_t St0b_room_event_reset(module_instance* m);

// Room routines, run with the room-hook work.
uint32_t St0b_room_events_33_38(module_instance* m, uint32_t room_work);
uint32_t St0b_room_event_35(module_instance* m, uint32_t room_work);
uint32_t St0b_room_event_39(module_instance* m, uint32_t room_work);

}  // namespace q5_st0b

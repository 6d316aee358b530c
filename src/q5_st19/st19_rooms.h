// The old city factory's rooms: the room set-up (map grid, the weapon
// permission and room 3's flag, doors, placed objects, light and fog, the
// room event init) and its two stepped room routines, the one that fades
// out and starts event 66 once flag 82 is set and the one that starts event
// 65 once flag 52 is set.
#pragma once

#include "src/q5_st19/prelude.h"
#include "src/stage_common/stage_start.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st19 {

// Stage 19's own room set-up keeps the shared name in a namespace of its own.
namespace st19 {
uint32_t Stage_room_init(module_instance* m);
}  // namespace st19

// The room event init's tables (the room event's flag-pair numbers and
// their 8-byte setting records), read by Stage_room_event_init2.
inline constexpr room_event_tables kSt19RoomEvents{0x801171D0, 0x801171D8};

// Room routines, run with the room-hook work.
uint32_t St19_room_fade_event66(module_instance* m, uint32_t room_work);
uint32_t St19_room_flag_event65(module_instance* m, uint32_t room_work);

}  // namespace q5_st19

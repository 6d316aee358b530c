// Stage 17's head: its room set-up (background, map grid, the weapon byte
// that lets the room loader give the special weapon back, placed objects,
// light and fog, no minimap number) and the room routine that starts the
// stage's four events one after another.
#pragma once

#include "src/q5_st17/prelude.h"
#include "src/stage_common/stage_start.h"

namespace q5_st17 {

namespace st17 {
// The room set-up's per-room tables.
inline constexpr room_init_tables kRooms{0x8011ABB8, 0x8011AD1C, 0x8011AD44,
                                         0x8011AE74, 0x8011ADF4, 0x8011AD54};
uint32_t Stage_room_init(module_instance* m);
}  // namespace st17

// The room routine (run with the room-hook work): event 52 at once, then
// events 53, 54 and 55 each once the scene before it has set its flag.
uint32_t St17_room_event_chain(module_instance* m, uint32_t room_work);

}  // namespace q5_st17

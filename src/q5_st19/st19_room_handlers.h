// The old city factory's one-shot room handlers: spawn lists with spawn
// slots ended after them, the list chosen by flag 82 (the walking machine
// destroyed), the first-visit event 65, and the finale after the machine's
// wreck (spawn-slot works retired, the player held, music and screen fade,
// event 66).
#pragma once

#include "src/q5_st19/prelude.h"

namespace q5_st19 {

// Spawns list 0x80117198 and ends slots 10 and 11.
uint32_t St19_room_spawn_end2(module_instance* m, uint32_t room_work);
// The finale, one step a frame on the handler record's progress byte.
uint32_t St19_room_finale(module_instance* m, uint32_t room_work);
// Event 65 on the first visit (flag 52), once per room entry.
uint32_t St19_room_event65(module_instance* m, uint32_t room_work);
// Spawns list 0x801171C0 with flag 82 on, else list 0x801171B8.
uint32_t St19_room_spawn_by_flag(module_instance* m, uint32_t room_work);
// Spawns list 0x80117198, then ends slots 0, 1, 6, 7, 8, 9 with flag 82
// on, else slots 10, 11, 6.
uint32_t St19_room_spawn_end_by_flag(module_instance* m, uint32_t room_work);

}  // namespace q5_st19

// Stage 13's (the ruins') room start-up and room routines: the special
// weapon and lift state by room, the room events by progress, the exit
// watches, the flag-driven room steps and the placed-object flags.
#pragma once

#include "src/q5_st13/prelude.h"

namespace q5_st13 {

uint32_t Stage_room_init(module_instance* m);
uint32_t St13_room_lift_reset(module_instance* m, uint32_t room_work);
uint32_t St13_room_pair3_set(module_instance* m, uint32_t room_work);
uint32_t St13_room_flag_steps(module_instance* m, uint32_t room_work);
uint32_t Room_exit_watch(module_instance* m, uint32_t room_work);
uint32_t St13_map_part_trigger_reset(module_instance* m, uint32_t room_work);
uint32_t St13_placed_flags_clear(module_instance* m);

}  // namespace q5_st13

// The river forest's own room routines.
#pragma once

#include "src/q5_st11/prelude.h"

namespace q5_st11 {

// Once a visit: spawns the swap group, then ends the members that an
// earlier group left in slots 0 and 1, and counts the room step up.
uint32_t St11_group_swap_trigger(module_instance* m, uint32_t room_work);
// On a fresh visit places the two story actors by flags 539/555 and 572;
// always hands the visit over to the room-event routines (flag 511),
// leaving the room step as it is.
uint32_t St11_room_cast_setup(module_instance* m, uint32_t room_work);

}  // namespace q5_st11

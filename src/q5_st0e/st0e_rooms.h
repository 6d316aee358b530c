// Stage 0E's start-up and rooms: the room set-up, the room routines' state
// reset, the stage's progress watch and the exit watch that plays an exit
// out as an event.
#pragma once

#include "src/q5_st0e/prelude.h"

namespace q5_st0e {

// Sets the room up: map grid, weapons allowed, the parked object's place,
// the exit list before the placed objects, light and environment, the
// room's minimap; the room routine starts in state 0.
uint32_t Stage_room_init(module_instance* m);
// Puts the room routine back to state 0.
uint32_t Room_routine_reset(module_instance* m);
// The stage's progress routine (state in the room-hook work's byte +4):
// frees the lift's hold, sets or clears flag pair 3 by flag 67, starts
// event 25 once flag 30 is set; an exit played out as a scene (flag 1968)
// starts event 0 first.
uint32_t St0e_room_watch(module_instance* m, uint32_t room_work);
// Starts event 0 when an exit played out as a scene is pending.
uint32_t Room_exit_watch(module_instance* m, uint32_t room_work);

}  // namespace q5_st0e

// Stage 1D's rooms, uptown under night attack: the room start-up and the
// watches of rooms 0 to 2, which keep the room's scenario flag pair 0 on
// while its attackers remain.
#pragma once

#include "src/q5_st1d/prelude.h"

namespace q5_st1d {

// A room's start-up: background models, the map grid, special weapons
// allowed, the exits, the placed objects, lights and fog, no minimap
// number, and the room routines' step cleared.
uint32_t St1d_room_init(module_instance* m);

// A room clear watch's flags: the one that marks the room done for good,
// and the one its clear object sets once no enemy is left.
struct room_clear_flags {
  uint32_t done;
  uint32_t cleared;
};

// Turns flag pair 0 on at the room's entry unless the room is done, and off
// once the room is cleared.
uint32_t St1d_room_clear_watch(module_instance* m, const room_clear_flags& c, uint32_t room_work);

}  // namespace q5_st1d

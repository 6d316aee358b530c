// Stage 1C, the museum: its room start-up, the rooms' two spawn routines
// chosen by the museum's rank, the curator who takes over the items the
// player brings, and the exhibits that show the items handed over.
#pragma once

#include "src/q5_st1c/prelude.h"

namespace q5_st1c {

// A room's start-up: the map grid, no special weapons, the exits, the
// placed objects, lights and fog, no minimap number, and the room routines'
// step cleared. The museum has no background models.
uint32_t St1c_room_init(module_instance* m);

// The museum's rank 0 to 3 by the worth of the items handed over.
uint32_t St1c_donation_rank(module_instance* m);

// Room routines, run with the room-hook work: spawn the rank's group (and
// take spawn slot 0 back in the early stage phases), or the rank's exhibit
// list and one exhibit per item handed over; each once per room entry.
uint32_t St1c_room_group_spawn(module_instance* m, uint32_t room_work);
uint32_t St1c_room_exhibits_spawn(module_instance* m, uint32_t room_work);

// The lowest item the player has brought and not handed over, 255 when none.
uint32_t St1c_pending_item(module_instance* m);

// The curator: per frame, set-up, and the behaviours idle, greeting and
// taking over an item.
uint32_t St1c_curator_main(module_instance* m, uint32_t work);
uint32_t St1c_curator_init(module_instance* m, uint32_t work);
uint32_t St1c_curator_idle(module_instance* m, uint32_t work);
uint32_t St1c_curator_greet(module_instance* m, uint32_t work);
uint32_t St1c_curator_accept(module_instance* m, uint32_t work);

// An exhibit: the item's model at its place, an eighth of its size; tells
// the item's text when addressed.
uint32_t St1c_exhibit(module_instance* m, uint32_t work);

}  // namespace q5_st1c

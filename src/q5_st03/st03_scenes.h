// Stage 03's event 8: the scene routines the scene number (+4) selects, one
// call a frame with the event state until the scene ends the event.
#pragma once

#include <cstdint>

#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

// The group-0 pair turn to each other and talk; flag 3.
uint32_t St03_event8_scene0(module_instance* m, uint32_t ev);
// The player turns to a point, a camera view with slot 3's member; flag 4.
uint32_t St03_event8_scene1(module_instance* m, uint32_t ev);
// A close-up of slot 1's member, the group-1 talk in turns, a last effect
// with slot 5's member; flag 0.
uint32_t St03_event8_scene2(module_instance* m, uint32_t ev);
// The player walks into the second room, the group-11 talk, group 12 after;
// flag 23.
uint32_t St03_event8_scene3(module_instance* m, uint32_t ev);
// A close-up, groups 13 to 15 in turn with sound cues, the player's last walk;
// flags 6 and 11, group 16.
uint32_t St03_event8_scene4(module_instance* m, uint32_t ev);

}  // namespace q5_st03::st03

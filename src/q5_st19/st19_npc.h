// The old city factory's scripted character: the behaviours its script
// interpreter selects by byte +9 (wait, animate, walk to a point, walk for
// a time, hop back, leap, face the player, chase the player) and the
// timeline that paces the animating and chasing ones. A behaviour ends by
// setting the state byte +8 to 1, which hands the work back to the
// interpreter on the next frame.
#pragma once

#include "src/q5_st19/prelude.h"

namespace q5_st19 {

uint32_t St19_npc_wait(module_instance* m, uint32_t work);
uint32_t St19_npc_animate(module_instance* m, uint32_t work);
uint32_t St19_npc_walk_to(module_instance* m, uint32_t work);
uint32_t St19_npc_walk_timed(module_instance* m, uint32_t work);
uint32_t St19_npc_hop_back(module_instance* m, uint32_t work);
uint32_t St19_npc_leap(module_instance* m, uint32_t work);
uint32_t St19_npc_face_player(module_instance* m, uint32_t work);
uint32_t St19_npc_chase(module_instance* m, uint32_t work);
uint32_t St19_npc_timeline_step(module_instance* m, uint32_t work);

}  // namespace q5_st19

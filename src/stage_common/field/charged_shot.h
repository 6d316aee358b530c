// The charged homing shot of the field stages, drawn with sprites only: a
// core in a 268-byte work that charges under a ring of sparks spiralling
// in, waits to be released from outside, flies toward the first player
// turning a little each frame with a trail of six sprites, and ends in a
// flare and a burst of sparks on the map, a target or the end of its
// flight time. Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The 24 ring rows (start time, radius, angle, height: four halfwords),
// the hit powers and the map damages (a word per index +13).
struct shot_tables {
  uint32_t rings;
  uint32_t powers;
  uint32_t map_damage;
};

uint32_t Shot_init(module_instance* m, uint32_t work);
uint32_t Shot_charge(module_instance* m, const shot_tables& c, uint32_t work);
uint32_t Shot_fly(module_instance* m, const shot_tables& c, uint32_t work);
uint32_t Shot_burst(module_instance* m, const shot_tables& c, uint32_t work);
uint32_t Shot_aim_player(module_instance* m, uint32_t out, uint32_t work);
uint32_t Shot_draw_ring(module_instance* m, const shot_tables& c, uint32_t work);
uint32_t Shot_draw_trail(module_instance* m, uint32_t work);
uint32_t Shot_draw_burst(module_instance* m, const shot_tables& c, uint32_t work);

}  // namespace stage_common

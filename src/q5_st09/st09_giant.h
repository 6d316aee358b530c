// Stage 09's set-up of the ruin giant (its two part works, its fields and
// hit points, and by its subtype the arena fight or the guarded one with
// its gauge) and its own movement behaviours: the walk toward the
// player, the arena walk, the charge and the knock-back.
#pragma once

#include "src/q5_st09/prelude.h"

namespace q5_st09 {

// A copy's tables: the giant's collision record.
struct st09_giant_tables {
  uint32_t collision;
};

// The movement behaviours' tables: three rectangles {i16 x0, z0, width,
// depth} (the route's, tested on the player, far edges outside; the walk's,
// tested on the giant, and the arena's, tested on the player, far edges
// inside) and the charge's three i16 dust distances.
struct st09_giant_moves {
  uint32_t route_rect, walk_rect, arena_rect;
  uint32_t dust;
};

// The entrance trigger's tables: two rectangles {i16 x0, z0, width, depth}
// tested on the player (far edges outside) and the route each starts.
struct st09_giant_entrance {
  uint32_t rect_a, rect_b;
  uint32_t route_a, route_b;
};

uint32_t Ruin_giant_area_wait(module_instance* m, const st09_giant_entrance& c, uint32_t work);
uint32_t St09_giant_init(module_instance* m, const st09_giant_tables& c, uint32_t work);
uint32_t St09_giant_walk(module_instance* m, uint32_t work);
uint32_t St09_giant_arena_walk(module_instance* m, const st09_giant_moves& c, uint32_t work);
uint32_t St09_giant_charge(module_instance* m, const st09_giant_moves& c, uint32_t work);
uint32_t St09_giant_knockback(module_instance* m, uint32_t work);

}  // namespace q5_st09

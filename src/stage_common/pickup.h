// The floating pickup: a small model in a 268-byte work that rises out of
// its place and floats, bobbing and turning, or flies and comes to rest
// with a slowing spin, or hops; player 0 takes it by walking into it, which
// sets the scenario flag the stage's events wait on. Each copy on its
// overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's state routine table and the collision record its set-up stores.
struct pickup_tables {
  uint32_t states;
  uint32_t body;
};

uint32_t Pickup_main(module_instance* m, const pickup_tables& c, uint32_t work);
uint32_t Pickup_init(module_instance* m, const pickup_tables& c, uint32_t work);
uint32_t Pickup_float(module_instance* m, uint32_t work);
uint32_t Pickup_show(module_instance* m, uint32_t work);
uint32_t Pickup_bounce(module_instance* m, uint32_t work);
uint32_t Pickup_hop(module_instance* m, uint32_t work);
uint32_t Pickup_take(module_instance* m, uint32_t work);

}  // namespace stage_common

// The flyer of the outdoor stages: a small creature that drifts along
// curving paths about its home point within its height band, and flies back
// home when a drift ends beyond its leash. Its frame routine, start-up and
// home check; the drift and the move are the shared flyer pieces. Each copy
// runs on its overlay's tables.
#pragma once

#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// A flyer copy's mode table (by +8) and bob table.
struct flyer_family {
  state_table modes;
  flyer_tables flight;
};

uint32_t Flyer_main(module_instance* m, const flyer_family& c, uint32_t work);
uint32_t Flyer_init(module_instance* m, uint32_t work);
uint32_t Flyer_home_check(module_instance* m, const flyer_family& c, uint32_t work);

}  // namespace stage_common

// Water sprites that follow a parent work in the lake and harbour stages:
// a wake of sprite pairs spreading behind it (kind 0), ripple pairs ahead of
// it (kind 1) and single ripples ahead of it while it moves (kind 2). Each
// keeps up to six staggered emitters cycling through their ages. Each copy
// reads its own tables; the ripples are drawn by the stage's own ripple
// routines (ripples.h).
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables: words by wake mode (distance behind the parent, starting
// half-size, height above it) and the kind routines by kind.
struct wake_tables {
  uint32_t distance, size, height, kinds;
};

uint32_t Wake_fx_main(module_instance* m, const wake_tables& c, uint32_t work);
uint32_t Wake_fx_init(module_instance* m, uint32_t work);
uint32_t Wake_fx_step(module_instance* m, const wake_tables& c, uint32_t work);
uint32_t Wake_pair_add(module_instance* m, const wake_tables& c, uint32_t work, uint32_t angle,
                       uint32_t age);
uint32_t Ripple_pair_fx_step(module_instance* m, const wake_tables& c, uint32_t work);
uint32_t Ripple_fx_step(module_instance* m, const wake_tables& c, uint32_t work);

}  // namespace stage_common

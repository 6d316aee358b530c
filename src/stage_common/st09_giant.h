// Stage 09's set-up of the ruin giant: its two part works, its fields and
// hit points, and by its subtype the arena behaviour or the guarded one
// with its gauge.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables: the giant's collision record.
struct st09_giant_tables {
  uint32_t collision;
};

uint32_t St09_giant_init(module_instance* m, const st09_giant_tables& c, uint32_t work);

}  // namespace stage_common

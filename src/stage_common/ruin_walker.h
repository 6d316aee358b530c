// The large walking ruin enemy: its frame routine (colour reset, previous
// position, random word, the mode routine, and for the fading variant its
// visibility, fade sounds and hit flash).
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's mode table (by +8).
struct ruin_walker_tables {
  uint32_t modes;
};

// The class routine, run once a frame by the object runner.
uint32_t Ruin_walker_frame(module_instance* m, const ruin_walker_tables& c, uint32_t work);

}  // namespace stage_common

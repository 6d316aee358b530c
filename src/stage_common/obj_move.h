// A work's step along its heading, as the event stages' scripts move their
// figures.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Moves the work 256 units forward along its heading (first built in
// q5_st15).
uint32_t Obj_move_fwd256(module_instance* m, uint32_t work);

}  // namespace stage_common

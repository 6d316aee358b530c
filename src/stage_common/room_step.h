// The room routines' step word: the routine that starts the current room's
// routine over from its first step.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Clears the step word of the room routines' state block, so the current
// room's routine starts again from step 0.
uint32_t Room_step_clear(module_instance* m);

}  // namespace stage_common

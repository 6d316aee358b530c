// One frame of a scene's camera: the key-frame path, then the event timers
// and cuts.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Event_cut_step(module_instance* m);

}  // namespace stage_common

// One frame of a scene's camera: the key-frame path, then the event timers
// and cuts.
#pragma once

#include "src/q5_st09/prelude.h"

namespace q5_st09 {

uint32_t Event_cut_step(module_instance* m);

}  // namespace q5_st09

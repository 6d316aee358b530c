// Stage 09's own behaviours of the ruin leaper: the walk, the chase, the
// watch (back off, sway, step in) and the leap attack.
#pragma once

#include "src/q5_st09/prelude.h"

namespace q5_st09 {

uint32_t St09_leaper_walk(module_instance* m, uint32_t work);
uint32_t St09_leaper_chase(module_instance* m, uint32_t work);
uint32_t St09_leaper_watch(module_instance* m, uint32_t work);
uint32_t St09_leaper_leap(module_instance* m, uint32_t work);

}  // namespace q5_st09

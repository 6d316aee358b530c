// Stage 04's leaving walker: says its line, walks to a fixed point of the
// town and removes itself there; flag 15 marks it placed.
#pragma once

#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_walker_init(module_instance* m, uint32_t work);
uint32_t St04_walker_main(module_instance* m, uint32_t work);
uint32_t St04_walker_leave(module_instance* m, uint32_t work);

}  // namespace q5_st04

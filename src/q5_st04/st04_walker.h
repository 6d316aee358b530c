// Stage 04's leaving walker: says its line, walks to a fixed point of the
// town and removes itself there; flag 15 marks it placed.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t St04_walker_init(module_instance* m, uint32_t work);
uint32_t St04_walker_main(module_instance* m, uint32_t work);
uint32_t St04_walker_leave(module_instance* m, uint32_t work);

}  // namespace stage_common

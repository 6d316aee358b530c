// The serpent base's death (stages 09 and 1D) (a hop with two effects, then
// the set released or the serpent sent on alone) and the release of the
// whole set.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Serpent_base_die(module_instance* m, uint32_t work);
uint32_t Serpent_base_release(module_instance* m, uint32_t work);

}  // namespace stage_common

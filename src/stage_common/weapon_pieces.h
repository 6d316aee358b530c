// Small routines the special-weapon modules share with a few stages: the
// puff effect at a work. None reads data of its overlay, so every copy is a
// plain row of the one body.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Fx_spawn_83_01(module_instance* m, uint32_t work);

}  // namespace stage_common

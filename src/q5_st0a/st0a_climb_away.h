// Stage 0A's climb-away actor of an event scene.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t St0a_climb_away_actor(module_instance* m, uint32_t work);

}  // namespace stage_common

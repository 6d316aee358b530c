// Stage 0A's climb-away actor of an event scene.
#pragma once

#include "src/q5_st0a/prelude.h"

namespace q5_st0a {

uint32_t St0a_climb_away_actor(module_instance* m, uint32_t work);

}  // namespace q5_st0a

// Stage 04's approach scene cast: the lead, who runs the scene camera,
// turns the player, lets START skip and hands everything back at the end,
// and the partner; both speak their lines by the scene's flags and walk
// away.
#pragma once

#include "src/q5_st04/prelude.h"

namespace q5_st04 {

uint32_t St04_scene_lead(module_instance* m, uint32_t work);
uint32_t St04_scene_partner(module_instance* m, uint32_t work);

}  // namespace q5_st04

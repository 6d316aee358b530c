// Stage 05's small street objects beside the gunship: the tumbling wreck
// thrown along the player's facing, the drive-by that repeats a 256-frame
// run, and the state that plays animation 17.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_wreck_tumble(module_instance* m, uint32_t work);
uint32_t St05_drive_by_loop(module_instance* m, uint32_t work);
uint32_t St05_anim17_state(module_instance* m, uint32_t work);

}  // namespace q5_st05

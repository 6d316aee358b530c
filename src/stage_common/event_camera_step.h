// The script-record routine that plays the event camera path by the current
// cut and advances the event timers, for scripts whose own steps do
// neither.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Event_camera_step(module_instance* m, uint32_t ev);

}  // namespace stage_common

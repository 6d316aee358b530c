// Stage 02's scene models: the spawner event work turns into the five
// texture-cell animators, one per scene model, and is released.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t St02_scene_models_spawn(module_instance* m, uint32_t work);

}  // namespace stage_common

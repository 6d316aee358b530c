// The event scenes' scene-model spawner: five event works of class 6, one
// per subtype, each holding its loaded picture sheet.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The five data ids of stage 02, and those of any other stage.
struct scene_model_ids {
  uint32_t stage02_ids;
  uint32_t other_ids;
};

// Makes the five scene-model works (subtypes 0 to 4, kept through room
// switches when the spawner is; a full pool leaves a model out), then
// releases the spawner and returns the release's result.
uint32_t Scene_models_spawn(module_instance* m, const scene_model_ids& c, uint32_t work);

}  // namespace stage_common

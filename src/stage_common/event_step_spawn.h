// The event step that spawns its copy's fixed spawn record on the first
// frame of its script entry.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's 20-byte spawn record.
struct event_spawn_record {
  uint32_t record;
};

uint32_t Event_step_spawn(module_instance* m, const event_spawn_record& c, uint32_t ev);

}  // namespace stage_common

// The Drifter: a floating model in a 268-byte work that hovers above the
// ground, bobbing and spinning; while it touches the player it follows
// the player's height and position; an attack makes it swell (tumbling away
// when the attack had a direction) and pop into an effect burst.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's class table (by +8: set-up, run, the stage's routine after the
// burst), behaviour table (by +9: drift, follow, burst) and collision data.
struct drifter_tables {
  uint32_t states;
  uint32_t behaviours;
  uint32_t collision;
};

uint32_t Drifter_init(module_instance* m, const drifter_tables& c, uint32_t work);
uint32_t Drifter_drift(module_instance* m, uint32_t work);
uint32_t Drifter_follow(module_instance* m, uint32_t work);
uint32_t Drifter_burst(module_instance* m, uint32_t work);
uint32_t Drifter_run(module_instance* m, const drifter_tables& c, uint32_t work);
uint32_t Drifter_main(module_instance* m, const drifter_tables& c, uint32_t work);

}  // namespace stage_common

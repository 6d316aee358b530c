// The scene and talking actors' class routines that call their copy's first
// step and running routine by address; the talking actors' then add a drop
// shadow: always, or except in behaviours 0 and 5.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's first-step routine (run while the state byte is 0) and running
// routine.
struct talk_actor_steps {
  uint32_t first_step;
  uint32_t main;
};

// First step while not set up, then the running routine.
uint32_t Scene_actor_run_steps(module_instance* m, const talk_actor_steps& c, uint32_t work);
uint32_t Talk_actor_run_shadow(module_instance* m, const talk_actor_steps& c, uint32_t work);
uint32_t Talk_actor_run_shadow2(module_instance* m, const talk_actor_steps& c, uint32_t work);

}  // namespace stage_common

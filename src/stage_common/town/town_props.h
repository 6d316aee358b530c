// Props of the town stages: the orbiting prop that circles its placed
// point, the one-eighth-scale model object that runs its stage's
// behaviours, and the folding panel's four states.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Set-up in state 0, then circling about the placed point every frame.
uint32_t Orbit_prop_main(module_instance* m, uint32_t work);

// A small model copy's tables: the state routines by +8, the behaviour
// routines by +9 and the animation table stored at set-up.
struct mini_model_tables {
  uint32_t states;
  uint32_t behaviours;
  uint32_t animations;
};

// The frame: bookkeeping, the state routine, the one-eighth matrix, the
// draw request.
uint32_t Mini_model_main(module_instance* m, const mini_model_tables& c, uint32_t work);
// State 0: the set-up, leaving behaviour 0 at step 0 in state 1.
uint32_t Mini_model_init(module_instance* m, const mini_model_tables& c, uint32_t work);
// State 1: shown once scenario flag 4 is set; runs the behaviour and
// serves its restart request in the same frame.
uint32_t Mini_model_run(module_instance* m, const mini_model_tables& c, uint32_t work);
// A behaviour: waits 30 frames, then asks for a restart.
uint32_t Mini_model_pause(module_instance* m, uint32_t work);

// A folding panel copy's 16 V steps, one per V byte of its four polygons.
struct fold_steps {
  uint32_t steps;
};

// Wait for the player in the panel's cell while flag 1969 is set (fold)
// or clear (unfold).
uint32_t Panel_fold_wait(module_instance* m, uint32_t work);
uint32_t Panel_unfold_wait(module_instance* m, uint32_t work);
// One frame of the fold (height down by a 24th, V bytes up a step) and of
// the unfold (the reverse).
uint32_t Panel_fold_step(module_instance* m, const fold_steps& c, uint32_t work);
uint32_t Panel_unfold_step(module_instance* m, const fold_steps& c, uint32_t work);

}  // namespace stage_common

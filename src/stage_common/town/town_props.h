// Props of the town stages: the orbiting prop that circles its placed
// point and the folding panel's four states.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// Set-up in state 0, then circling about the placed point every frame.
uint32_t Orbit_prop_main(module_instance* m, uint32_t work);

// The one-eighth-scale model object is the cruiser's body (cruiser.h: the
// stages that place it name it Mini_model_*).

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

// Routines the object families of the field and city stages share: a state
// dispatch that clears the hit word afterwards, and two routines of the
// street-grid movers (the model's pitch over the ground, and whether
// another mover's cell lies straight ahead).
#pragma once

#include "src/stage_common/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

uint32_t Obj_state_dispatch_hitclear(module_instance* m, const state_table& c, uint32_t work);
uint32_t Grid_mover_tilt(module_instance* m, uint32_t work, int32_t length);
uint32_t Grid_mover_not_ahead(module_instance* m, uint32_t cells, uint32_t dir, int32_t dist,
                              int32_t width);

}  // namespace stage_common

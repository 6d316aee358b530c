// Small routines the special-weapon modules share with a few stages: the
// puff effect at a work and the special-weapon button test. None reads data
// of its overlay, so every copy is a plain row of the one body.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

uint32_t Fx_spawn_83_01(module_instance* m, uint32_t work);
uint32_t Weapon_button_idle(module_instance* m);

}  // namespace stage_common

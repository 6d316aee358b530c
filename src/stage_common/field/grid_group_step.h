// The grid movers' group work's frame: the member list, the pair checks,
// then every member's target speed.
#pragma once

#include "src/stage_common/field/grid_group.h"

namespace stage_common {

uint32_t Grid_mover_group_step(module_instance* m, const grid_group_tables& c, uint32_t group);
uint32_t Grid_mover_speed_set_all(module_instance* m, const grid_group_tables& c, uint32_t group);

}  // namespace stage_common

// The street-grid movers' group control: the group work keeps its member
// list, holds each member behind the member ahead on its line, holds
// members at stop nodes until the lanes of the node's crossing mask have
// been free a while, sets each member's target speed, and releases the
// whole group. Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/field/grid_mover_ctrl.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// The group rows and member work addresses of the group spawn, and the
// byte list of member slots the group copies every frame.
struct grid_group_tables {
  grid_mover_tables groups;
  uint32_t slots;
};

uint32_t Grid_mover_list_scan(module_instance* m, const grid_group_tables& c, uint32_t group);
uint32_t Grid_mover_pairs_update(module_instance* m, const grid_group_tables& c, uint32_t group);
uint32_t Grid_mover_pair_block(module_instance* m, uint32_t a, uint32_t b);
uint32_t Grid_mover_ahead_check(module_instance* m, uint32_t a, uint32_t b);
uint32_t Grid_mover_speed_set(module_instance* m, uint32_t member);
uint32_t Grid_mover_group_release(module_instance* m, const grid_group_tables& c, uint32_t group);

}  // namespace stage_common

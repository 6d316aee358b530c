// The street-grid movers' route following: a member of a group in a
// 268-byte work starts on its start cell, drives straight toward its
// target node with a speed ramp (slowing for corners, stopping at stop
// nodes), turns a quarter circle of radius 512 at the node, and picks its
// next node by weighted chance or from its group's node sequence. Each copy
// on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// By group number: the node tables, start-record tables and node
// sequences (a word each), the 8-byte rows whose first halfword is the
// sequence length; and the behaviour table (by +9).
struct grid_route_tables {
  uint32_t node_tables;
  uint32_t start_tables;
  uint32_t sequences;
  uint32_t sequence_rows;
  uint32_t behaviours;
};

uint32_t Grid_mover_init(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_main(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_first_pick(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_straight(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_turn(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_pick_route(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_cell_check(module_instance* m, uint32_t member);
uint32_t Grid_mover_cell_enter(module_instance* m, const grid_route_tables& c, uint32_t member);
uint32_t Grid_mover_advance(module_instance* m, uint32_t member);

}  // namespace stage_common

// The boat set of the lake and harbour: water-borne models whose class
// routine picks one of four mains by subtype; a floater that bobs and, on
// its signal, sails off along the event's timeline; a carrier that follows
// a route of key records (spread changes of speed, drift and heading, jumps
// and warps that carry the player along), takes a second route near a
// fixed point, shows two target points and loses hull gauge when they are
// hit; a bobbing step; and the gauge test that locks it. Each copy reads
// its own tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's boat data: the mains by subtype, each main's state table, the
// model scale vector, the carrier's routes (subtype 1's, the others'), the
// jump list (also the second route) and the second route's switch point.
struct boat_tables {
  uint32_t mains;
  uint32_t model_states, target_states, bob_states, nodraw_states;
  uint32_t scale;
  uint32_t route1, route, jumps, switch_point;
};

uint32_t Boat_class_main(module_instance* m, const boat_tables& c, uint32_t work);
uint32_t Boat_model_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext);
uint32_t Boat_target_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext);
uint32_t Boat_bob_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext);
uint32_t Boat_nodraw_main(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext);
uint32_t Boat_floater_init(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Boat_depart(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Boat_carrier_init(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext);
uint32_t Obj_key_move_setup(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Boat_carrier_move(module_instance* m, const boat_tables& c, uint32_t work, uint32_t ext);
uint32_t Obj_two_targets_register(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Boat_bob_step(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gauge_alive_lock(module_instance* m);

}  // namespace stage_common

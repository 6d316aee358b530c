// The route actor of the field stages: a large model that travels a fixed
// route of waypoints, speeding up along legs and slowing through turns,
// stopping where linked works hold it, speaking at fixed points and backing
// into its final place; addressed, it takes the player to stage 03. Its
// parked form stands still and lets the player board or talks. Each copy
// runs on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A route actor copy: the frame routine's mode table, the run's behaviour,
// waypoint (8-byte rows) and hint tables, and the two data addresses its
// start-ups store (collision record, examine box), and the flag word of
// the frame routine's draw-list entry.
struct route_actor_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t waypoints;
  uint32_t hints;
  uint32_t collision;
  uint32_t examine_box;
  // The word of the work's draw-list entry.
  uint32_t draw_flags = 0x1000008;
};

uint32_t Route_actor_frame(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_init(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_main(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_link_mask(module_instance* m, uint32_t work);
uint32_t Route_actor_aim_waypoint(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_leg(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_turn(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_run(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_reverse(module_instance* m, const route_actor_tables& c, uint32_t work);

uint32_t Route_actor_exit(module_instance* m, uint32_t work);
uint32_t Route_actor_parked_init(module_instance* m, const route_actor_tables& c, uint32_t work);
uint32_t Route_actor_board_check(module_instance* m, uint32_t work);
uint32_t Route_actor_talk(module_instance* m, uint32_t work);

}  // namespace stage_common

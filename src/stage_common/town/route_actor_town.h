// Route_actor_town, the town stages' model-drawn actor that drives a fixed
// route of 14 waypoints: it stops at four of them while its linked works
// are present, backs up and drives out at the route's end, warns of the
// player's low life, shows the player flag's messages and, addressed,
// takes the player away to stage 03. Its parked form stands where it was
// placed and answers the player. Each copy runs on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's data: the frame's state table and draw word (the parked form's
// frame differs in these two), the behaviour table, the waypoints (8 bytes
// each), the three flag messages, the animation table and the word stored
// into +16.
struct route_actor_town_tables {
  uint32_t states;
  uint32_t draw_word;
  uint32_t behaviours;
  uint32_t waypoints;
  uint32_t flag_messages;
  uint32_t animations;
  uint32_t examine_box;  // the record the work's +16 addresses
};

// The class routine: previous frame, state routine, model matrix, draw.
uint32_t Route_actor_town_frame(module_instance* m, const route_actor_town_tables& c, uint32_t work);
uint32_t Route_actor_town_init(module_instance* m, const route_actor_town_tables& c, uint32_t work);
uint32_t Route_actor_town_main(module_instance* m, const route_actor_town_tables& c, uint32_t work);
uint32_t Route_actor_town_ride(module_instance* m, uint32_t work);
uint32_t Route_actor_town_link_mask(module_instance* m, uint32_t work);
// Behaviours 0-4: aim, drive, turn, run (the stops), reverse.
uint32_t Route_actor_town_aim_waypoint(module_instance* m, const route_actor_town_tables& c,
                                       uint32_t work);
uint32_t Route_actor_town_drive(module_instance* m, const route_actor_town_tables& c, uint32_t work);
uint32_t Route_actor_town_turn(module_instance* m, const route_actor_town_tables& c, uint32_t work);
uint32_t Route_actor_town_run(module_instance* m, const route_actor_town_tables& c, uint32_t work);
uint32_t Route_actor_town_reverse(module_instance* m, const route_actor_town_tables& c, uint32_t work);

// The parked form: set-up, request mode, talk mode.
uint32_t Route_actor_town_parked_init(module_instance* m, const route_actor_town_tables& c,
                                      uint32_t work);
uint32_t Route_actor_town_board_check(module_instance* m, uint32_t work);
uint32_t Route_actor_town_parked_talk(module_instance* m, uint32_t work);

}  // namespace stage_common

// The roaming bird of the outdoor stages: it walks on curving paths and
// pauses, turns away from a player within 600 units, takes off with its
// wing sound within 400, climbs to 600 above the ground and wanders in the
// air until it leaves the map. A talking variant stands until the player
// addresses it; a flight start puts a new bird straight into the air. Each
// copy runs on its overlay's collision record and talk point.
#pragma once

#include "src/stage_common/walkers.h"

namespace stage_common {

// A roamer copy: the collision record its start-up stores, and the talk
// point its talking variant's talk start fills.
struct roamer_tables {
  uint32_t collision;
  talk_point talk;
};

uint32_t Roamer_init(module_instance* m, const roamer_tables& c, uint32_t work);
uint32_t Roamer_main(module_instance* m, const roamer_tables& c, uint32_t work);
uint32_t Roamer_talker_main(module_instance* m, const roamer_tables& c, uint32_t work);
uint32_t Roamer_flight_start(module_instance* m, const roamer_tables& c, uint32_t work);
uint32_t Roamer_watch_player(module_instance* m, uint32_t work);
uint32_t Roamer_rand_turn(module_instance* m, uint32_t work, uint32_t contact);
uint32_t Roamer_show_parts12(module_instance* m, uint32_t work, uint32_t show);
uint32_t Roamer_show_part3(module_instance* m, uint32_t work, uint32_t show);

}  // namespace stage_common

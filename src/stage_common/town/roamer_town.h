// Roamer_town, a small walker of the town stages: it roams on the ground in
// short random walks, walks off from a near player and takes off from a
// nearer one, flying on until it leaves the map grid; a second subtype
// stands and talks (message 42); a third entry starts one in flight. Each
// copy runs on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"
#include "src/stage_common/walkers.h"

namespace stage_common {

// A copy's tables: the subtype routines (+3), the state routines of the
// second class routine (+8), the animation table, and the talk point.
struct roamer_town_tables {
  uint32_t subtypes;
  uint32_t states;
  uint32_t animations;
  talk_point talk;
};

// Class routines: by subtype with a shadow, and by state.
uint32_t Roamer_town_main(module_instance* m, const roamer_town_tables& c, uint32_t work);
uint32_t Roamer_town_main2(module_instance* m, const roamer_town_tables& c, uint32_t work);
uint32_t Roamer_town_init(module_instance* m, const roamer_town_tables& c, uint32_t work);
// The roaming walker (states 0-8) and the standing talker (states 0-4).
uint32_t Roamer_town_roam(module_instance* m, const roamer_town_tables& c, uint32_t work);
uint32_t Roamer_town_talker(module_instance* m, const roamer_town_tables& c, uint32_t work);
// A walker started in flight.
uint32_t Roamer_town_flight_start(module_instance* m, const roamer_town_tables& c, uint32_t work);
// Walk, walk away or take off by the player's distance.
uint32_t Roamer_town_watch_player(module_instance* m, uint32_t work);
// In flight: 61 frames of wall contact turn it about.
uint32_t Roamer_town_rand_turn(module_instance* m, uint32_t work, uint32_t contact);
// The ground part bytes (+255, +259) and the flight part byte (+263):
// 0 with a non-zero flag, else 0xFF.
uint32_t Roamer_town_ground_parts(module_instance* m, uint32_t work, uint32_t flag);
uint32_t Roamer_town_flight_part(module_instance* m, uint32_t work, uint32_t flag);

}  // namespace stage_common

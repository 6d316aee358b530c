// The scripted exit scene of the lake and the northern forest: the event
// routine that holds the player, loads and runs the scene and then asks for
// the next stage; its script's four cuts (room switches without a fade,
// the player placed, casts shown and started), the player's four scene
// routines, the scene props with their kind routines, and the one-step
// scene loop other cutscene directors share. Each copy runs on its
// overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's overlay data: the player's scene routines (by the player work's
// byte +12), the props' kind routines (by byte +3), and the overlay's area
// set-up that the event routine runs before the scene.
struct exit_scene_tables {
  uint32_t player_routines;
  uint32_t prop_kinds;
  uint32_t area_setup;
};

uint32_t Exit_scene_run(module_instance* m, const exit_scene_tables& c, uint32_t event);
uint32_t Exit_cut_place_player(module_instance* m, uint32_t event);
uint32_t Exit_cut_cast_show(module_instance* m, uint32_t event);
uint32_t Exit_cut_player_blink(module_instance* m, uint32_t event);
uint32_t Exit_cut_casts_start(module_instance* m, uint32_t event);
uint32_t Room_switch_request(module_instance* m, uint32_t room);
uint32_t Exit_player_stand(module_instance* m, uint32_t player);
uint32_t Exit_player_walk_in(module_instance* m, uint32_t player);
uint32_t Exit_player_walk_out(module_instance* m, uint32_t player);
uint32_t Exit_player_pose(module_instance* m, uint32_t player);
uint32_t Exit_prop_main(module_instance* m, const exit_scene_tables& c, uint32_t prop);
uint32_t Exit_prop_spin(module_instance* m, uint32_t prop);
uint32_t Exit_prop_spin_when_on(module_instance* m, uint32_t prop);
uint32_t Exit_prop_slide(module_instance* m, uint32_t prop);
uint32_t Event_scene_run_step(module_instance* m, uint32_t event);

}  // namespace stage_common

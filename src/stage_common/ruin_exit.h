// The scripted exits between the main gate (stage 12) and the ruins (stage
// 13): each event routine holds the player, loads the scene's file, fades
// into the scene, lets its script play or be skipped, fades out and asks
// for the other stage; the ruins' scene set-up and its two script steps
// (the weapon stowed, the player's face cells restarted).
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common::ruin_exit {

uint32_t Ruin_exit_sequence(module_instance* m, uint32_t event);
uint32_t Ruin_exit_scene_set(module_instance* m, uint32_t event);
uint32_t Ruin_exit_weapon_stow_step(module_instance* m, uint32_t event);
uint32_t Ruin_exit_player_cells_step(module_instance* m, uint32_t event);
uint32_t Gate_exit_sequence(module_instance* m, uint32_t event);

}  // namespace stage_common::ruin_exit

// Stage 0A's event scenes: the scene actor that plays requested
// animations, and the fight opening scene (event 20): its set-up, play and
// finish steps and the record routines of its script.
#pragma once

#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_boss.h"

namespace q5_st0a {

// The fight opening's overlay data: the camera path and script of its
// set-up and of the scene proper, the first two spawn records and the
// five of the second set (20 bytes apart).
struct st0a_intro {
  uint32_t setup_path, setup_script;
  uint32_t scene_path, scene_script;
  uint32_t first_spawns;
  uint32_t second_spawns;
};

// The after-fight scene's overlay data: the camera paths and scripts of its
// set-up and of the scene proper; the set-up's spawn record, the platform
// ride's three and the swap's three; the scene's variables (i16 platform
// height, i16 speed, u8 shade counter).
struct st0a_aftermath {
  uint32_t setup_path, setup_script;
  uint32_t scene_path, scene_script;
  uint32_t setup_spawn;
  uint32_t ride_spawns[3];
  uint32_t swap_spawns[3];
  uint32_t height, speed, shade;
};

// The player into the scripted pose: mode 3, state 1, the position in
// both forms, rotation (0, heading, 0), motion 0, snapped at its next
// control step.
void st0a_player_script(module_instance* m, int16_t x, int16_t y, int16_t z, uint32_t heading);

uint32_t St0a_scene_actor(module_instance* m, uint32_t work);

uint32_t St0a_intro_setup(module_instance* m, const st0a_intro& c, uint32_t ev);
uint32_t St0a_intro_play(module_instance* m, const st0a_intro& c, uint32_t ev);
uint32_t St0a_intro_finish(module_instance* m, uint32_t ev);
uint32_t St0a_cast1_pose_a(module_instance* m, uint32_t ev);
uint32_t St0a_cast1_pose_b(module_instance* m, uint32_t ev);
uint32_t St0a_cast1_pose_c(module_instance* m, uint32_t ev);
uint32_t St0a_player_walk_in(module_instance* m, uint32_t ev);

uint32_t St0a_aftermath_setup(module_instance* m, const st0a_aftermath& c, uint32_t ev);
uint32_t St0a_aftermath_play(module_instance* m, const st0a_aftermath& c, uint32_t ev);
uint32_t St0a_aftermath_finish(module_instance* m, uint32_t ev);
uint32_t St0a_skip_unlock(module_instance* m, uint32_t ev);
uint32_t St0a_platform_ride(module_instance* m, const st0a_aftermath& c, uint32_t ev);
uint32_t St0a_platform_swap(module_instance* m, const st0a_aftermath& c, uint32_t ev);
uint32_t St0a_player_reveal(module_instance* m, const st0a_aftermath& c, uint32_t ev);
uint32_t St0a_player_motion48(module_instance* m, uint32_t ev);
uint32_t St0a_arrival_talk(module_instance* m, uint32_t ev);
// One step of the platform down (0) or up (1); 1 when it has arrived.
uint32_t St0a_platform_step(module_instance* m, const st0a_aftermath& c, uint32_t up);
// The screen shade: darken (0), hold (1) or lighten (2); 1 when a ramp is
// complete.
uint32_t St0a_screen_shade(module_instance* m, const st0a_aftermath& c, uint32_t mode);

}  // namespace q5_st0a

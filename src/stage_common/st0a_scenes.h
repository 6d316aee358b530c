// Stage 0A's event scenes: the scene actor that plays requested
// animations, and the fight opening scene (event 20): its set-up, play and
// finish steps and the record routines of its script.
#pragma once

#include "src/stage_common/st0a_boss.h"

namespace stage_common {

// The fight opening's overlay data: the camera path and script of its
// set-up and of the scene proper, the first two spawn records and the
// five of the second set (20 bytes apart).
struct st0a_intro {
  uint32_t setup_path, setup_script;
  uint32_t scene_path, scene_script;
  uint32_t first_spawns;
  uint32_t second_spawns;
};

uint32_t St0a_scene_actor(module_instance* m, uint32_t work);

uint32_t St0a_intro_setup(module_instance* m, const st0a_intro& c, uint32_t ev);
uint32_t St0a_intro_play(module_instance* m, const st0a_intro& c, uint32_t ev);
uint32_t St0a_intro_finish(module_instance* m, uint32_t ev);
uint32_t St0a_cast1_pose_a(module_instance* m, uint32_t ev);
uint32_t St0a_cast1_pose_b(module_instance* m, uint32_t ev);
uint32_t St0a_cast1_pose_c(module_instance* m, uint32_t ev);
uint32_t St0a_player_walk_in(module_instance* m, uint32_t ev);

}  // namespace stage_common

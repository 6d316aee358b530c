// The ruin of stage 14's two scenes as event routines: the face-actor
// scene's play and end (its director and cues are the second ruins'), the
// boss-intro scene's director, play, end and cues, the boss's spawn, and
// the intro actor's five behaviours.
#pragma once

#include "src/q5_st14/prelude.h"

namespace q5_st14 {

// The boss-intro director's data: the actor's spawn record, the camera
// paths and script lists of the preparation and of the scene, and the
// packed id of the scene's streamed file.
struct st14_intro_tables {
  uint32_t actor_spawn;
  uint32_t keys_prepare;
  uint32_t keys_scene;
  uint32_t script_prepare;
  uint32_t script_scene;
  uint32_t scene_file;
};

uint32_t St14_face_scene_play(module_instance* m, uint32_t ev);
uint32_t St14_face_scene_end(module_instance* m, uint32_t ev);
uint32_t St14_boss_intro_director(module_instance* m, const st14_intro_tables& c, uint32_t ev);
uint32_t St14_boss_intro_play(module_instance* m, uint32_t ev);
uint32_t St14_boss_intro_end(module_instance* m, uint32_t ev);
uint32_t St14_boss_intro_cue_a(module_instance* m, uint32_t ev);
uint32_t St14_boss_intro_cue_b(module_instance* m, uint32_t ev);
uint32_t St14_boss_spawn(module_instance* m);

uint32_t St14_intro_actor_pose(module_instance* m, uint32_t work);
uint32_t St14_intro_actor_rise(module_instance* m, uint32_t work);
uint32_t St14_intro_actor_anim1(module_instance* m, uint32_t work);
uint32_t St14_intro_actor_sink(module_instance* m, uint32_t work);
uint32_t St14_intro_actor_path(module_instance* m, uint32_t work);

}  // namespace q5_st14

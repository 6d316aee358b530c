// Stage 05's talk scene between the player and two actors: the actors
// placed beforehand, the event routine that holds the player, runs the
// script (skippable), fades the music and gives control back, and the
// script's steps (actor states, faces by texture cells, texts, the
// player's placement).
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_talk_scene_setup(module_instance* m, uint32_t ev);
uint32_t St05_talk_scene_run(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_cast1_act(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_cast1_leave(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_turn(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_approach(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_speech(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_face_player(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_cast0_leave(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_cast1_msg(module_instance* m, uint32_t ev);
uint32_t St05_talk_step_cast0_msg(module_instance* m, uint32_t ev);

}  // namespace q5_st05

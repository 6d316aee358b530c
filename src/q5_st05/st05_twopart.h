// Stage 05's two-part scene: the event routine with its two set-ups, the
// data read between its scripts, the flickering tint and camera shake of
// the second script and the end with its room change; the stage's request
// for an immediate room change; and the scripts' eighteen steps (actor
// states, tint, room changes, the player's launch and lip sync).
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_room_change_req(module_instance* m, uint32_t room);
uint32_t St05_scene_tint_draw(module_instance* m);
uint32_t St05_twopart_scene_run(module_instance* m, uint32_t ev);
uint32_t St05_twopart_scene_setup1(module_instance* m, uint32_t ev);
uint32_t St05_twopart_scene_setup2(module_instance* m, uint32_t ev);
uint32_t St05_twopart_scene_end(module_instance* m, uint32_t ev);

uint32_t St05_twopart_step_reload(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_tint_watch(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_to_room3(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_to_room1_tint(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_to_room3_group(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_cast2_step2(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_cast2_step3(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_cast2_step4(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_to_room1(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_cast0_sub4(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_tint_rise(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_tint_off(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_launch(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_hide_player(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_cast2_place(module_instance* m, uint32_t ev);
uint32_t St05_player_lip_sync(module_instance* m, uint32_t ev);
uint32_t St05_twopart_step_cast2_release(module_instance* m, uint32_t ev);
uint32_t St05_player_face_reset(module_instance* m, uint32_t ev);

}  // namespace q5_st05

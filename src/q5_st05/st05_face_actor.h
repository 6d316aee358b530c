// Stage 05's face-channel scene actor: a 1444-byte figure whose states
// wait for the event timeline, walk, rise, turn and hold, each playing its
// state's animation, with two face texture channels stepped every frame
// from halfword cell sequences, a drop shadow and small effect rings.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

uint32_t St05_face_actor_main(module_instance* m, uint32_t work);
uint32_t Cast_uv_script16_step_51x55b(module_instance* m, uint32_t work, uint32_t block);
uint32_t Cast_uv_script16_start3(module_instance* m, uint32_t block, uint32_t pair);
uint32_t St05_face_actor_open(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_cued(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_face_clock(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_wait_signal(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_walk(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_rise(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_hold(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_actor_exit(module_instance* m, uint32_t work, uint32_t block);
uint32_t St05_face_fx_low(module_instance* m, uint32_t work);
uint32_t St05_face_fx_high(module_instance* m, uint32_t work);
uint32_t St05_face_fx_single(module_instance* m, uint32_t work);

}  // namespace q5_st05

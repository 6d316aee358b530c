// q5_st05's face-channel scene actor: its frame, face-channel start and
// step, eight states and three effect placers.
#include "src/q5_st05/st05_face_actor.h"

using namespace stage_common::st05;

// Registers the face actor's fourteen functions under their game addresses and holds no logic of
// its own. The entries run in ascending address order, and their declarations come from the
// included header, so a renamed function has to change in both places.
PORT_GAME_FILE(st05_face_actor_copies,
    PORT_FN(0x8011F660, St05_face_actor_main),
    PORT_FN(0x8011F720, St05_face_actor_open),
    PORT_FN(0x8011F988, St05_face_actor_cued),
    PORT_FN(0x8011FA7C, St05_face_actor_face_clock),
    PORT_FN(0x8011FBA4, St05_face_actor_wait_signal),
    PORT_FN(0x8011FC88, St05_face_actor_walk),
    PORT_FN(0x8011FD90, St05_face_actor_rise),
    PORT_FN(0x8011FEC8, St05_face_actor_hold),
    PORT_FN(0x80120050, St05_face_actor_exit),
    PORT_FN(0x801200DC, Cast_uv_script16_start3),
    PORT_FN(0x80120120, Cast_uv_script16_step_51x55b),
    PORT_FN(0x80120268, St05_face_fx_low),
    PORT_FN(0x80120348, St05_face_fx_high),
    PORT_FN(0x80120434, St05_face_fx_single))

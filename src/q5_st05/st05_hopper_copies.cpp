// q5_st05's hopping actor: its tick, set-up, idle actions, hop, talk, the
// fixed point and walk off, and its scene's steps.
#include "src/q5_st05/st05_hopper.h"

using namespace stage_common::st05;

PORT_GAME_FILE(st05_hopper_copies,
    PORT_FN(0x801178EC, St05_hopper_main),
    PORT_FN(0x801179D4, St05_hopper_init),
    PORT_FN(0x80117AD8, St05_hopper_idle),
    PORT_FN(0x80117CFC, St05_hopper_hop),
    PORT_FN(0x80117DFC, St05_hopper_talk),
    PORT_FN(0x80117FC4, St05_hopper_jingle),
    PORT_FN(0x80118090, St05_hopper_scene_open),
    PORT_FN(0x8011822C, St05_hopper_push_back),
    PORT_FN(0x801183FC, St05_hopper_scene_message),
    PORT_FN(0x80118460, St05_hopper_perform),
    PORT_FN(0x80118640, St05_hopper_scene_flag),
    PORT_FN(0x80118684, St05_hopper_scene_close),
    PORT_FN(0x801186FC, St05_hopper_scene),
    PORT_FN(0x80118748, St05_hopper_place),
    PORT_FN(0x801187DC, St05_hopper_walk_off))

// q5_st1a's gate event: its phases, the scene's room change and tint, its
// scene steps and the empty routines beside them.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(st1a_gate_scene_copies,
    PORT_FN(0x8010578C, Obj_nop),
    PORT_FN(0x80105794, Obj_nop),
    PORT_FN(0x80105BA8, Obj_nop),
    PORT_FN(0x80106010, Obj_nop),
    PORT_FN(0x80106620, Obj_nop))

// q5_st1a's room set-up, room routines and change of room, and the empty
// routines its room tables may name.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(st1a_rooms_copies,
    PORT_FN(0x80100C54, Obj_nop),
    PORT_FN(0x80100C8C, Obj_nop),
    PORT_FN(0x80100C94, Obj_nop),
    PORT_FN(0x80100C9C, Obj_nop),
    PORT_FN(0x80100CBC, Obj_nop),
    PORT_FN(0x80100CC4, Obj_nop),
    PORT_FN(0x80100CCC, Obj_nop),
    PORT_FN(0x80100DB8, Obj_nop))

// q5_st02's empty steps of its event script.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x8010068C, Obj_nop),
    PORT_FN(0x80100828, Obj_nop),
    PORT_FN(0x8010086C, Obj_nop),
    PORT_FN(0x80100F80, Obj_nop))

// q5_st03's copies of the empty object routine among its camera-path events.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x801048D8, Obj_nop),
    PORT_FN(0x80104CFC, Obj_nop))

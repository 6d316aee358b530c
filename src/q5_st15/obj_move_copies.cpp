// q5_st15's step of a work along its heading.
#include "src/stage_common/obj_move.h"

using namespace stage_common;

PORT_GAME_FILE(obj_move_copies,
    PORT_FN(0x80101B64, Obj_move_fwd256))

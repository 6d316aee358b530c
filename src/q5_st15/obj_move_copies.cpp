// q5_st15's step of a work 16 units along its heading.
#include "src/stage_common/sequence_cast.h"

using namespace stage_common;

PORT_GAME_FILE(obj_move_copies,
    PORT_FN(0x80101B64, Cast_forward_step))

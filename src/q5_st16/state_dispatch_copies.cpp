// q5_st16's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

using namespace stage_common;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x801029E4, Obj_state_next))

// q5_st07's room step clear.
#include "src/stage_common/room_step.h"

using namespace stage_common;

PORT_GAME_FILE(room_step_copies,
    PORT_FN(0x8010020C, Room_step_clear))

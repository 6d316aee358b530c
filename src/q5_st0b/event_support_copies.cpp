// q5_st0b's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

using namespace stage_common;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x80118D00, Event_step_call))

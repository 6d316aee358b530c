// q5_st00's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

using namespace stage_common;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x8010190C, Event_step_call),
    PORT_FN(0x80102018, Event_step_call))

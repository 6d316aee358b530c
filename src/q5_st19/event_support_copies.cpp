// q5_st19's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

using namespace stage_common;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x8010BD20, Obj_collide_flags_sound),
    PORT_FN(0x80112CC0, Event_step_call))

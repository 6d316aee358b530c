// q5_st02's start-up routines: the event flag's setter, the frame routine
// that starts the stage's event, the immediate room switch and the tint.
#include "src/stage_common/event_stage_start.h"

using namespace stage_common;

PORT_GAME_FILE(st02_start_copies,
    PORT_FN(0x80100204, St02_event_flag_set),
    PORT_FN(0x80100238, St02_event_starter),
    PORT_FN(0x801002C8, St02_room_switch),
    PORT_FN(0x8010032C, St02_screen_tint))

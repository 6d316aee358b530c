// q5_st02's start-up routines: the event flag's setter, the frame routine
// that starts the stage's event, the immediate room switch and the tint.
#include "src/stage_common/event_stage_start.h"

using namespace stage_common;

PORT_GAME_FILE(st02_start_copies,
    PORT_ROW(0x80100204, St02_event_flag_set, Event_stage_flag_set),
    PORT_ROW(0x80100238, St02_event_starter, Event_stage_starter),
    PORT_ROW(0x801002C8, St02_room_switch, Event_stage_room_switch),
    PORT_ROW(0x8010032C, St02_screen_tint, Event_stage_screen_tint))

// q5_st03's room start-up: the room's set-up, the room routines' start and
// the stop of the previous visit's emitters.
#include "src/q5_st03/st03_start.h"

using namespace stage_common;

PORT_GAME_FILE(st03_start_copies,
    PORT_FN(0x80100524, st03::Stage_room_init),
    PORT_FN(0x801007B4, St03_room_event_init),
    PORT_FN(0x80101B2C, St03_emitters_stop))

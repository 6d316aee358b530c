// q5_st04's copies for the room and event routines: the flag-511 hand-over
// and the event camera step.
#include "src/stage_common/event_camera_step.h"
#include "src/stage_common/room_progress.h"

using namespace stage_common;

PORT_GAME_FILE(st04_rooms_copies,
    PORT_FN(0x80101B24, Sce_flag_on_511),
    PORT_FN(0x80101E40, Event_camera_step))

// q5_st04's copy of the stage library's event camera step.
#include "src/stage_common/event_camera_step.h"

using namespace stage_common;

PORT_GAME_FILE(event_camera_step_copies,
    PORT_FN(0x80101E40, Event_camera_step))

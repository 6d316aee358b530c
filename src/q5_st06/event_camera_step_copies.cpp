// q5_st06's copies of the script-record routine that plays the camera path
// and advances the event timers.
#include "src/stage_common/event_camera_step.h"

using namespace stage_common;

PORT_GAME_FILE(event_camera_step_copies,
    PORT_FN(0x80101A38, Event_camera_step),
    PORT_FN(0x80102124, Event_camera_step))

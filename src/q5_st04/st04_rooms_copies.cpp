// q5_st04's room routines and event routines: the groups of the main
// rooms and the approach scene, the flag-511 hand-overs, the stepped
// script, the held pose and the event camera step.
#include "src/stage_common/event_camera_step.h"
#include "src/stage_common/room_progress.h"
#include "src/q5_st04/st04_rooms.h"

using namespace stage_common;

PORT_GAME_FILE(st04_rooms_copies,
    PORT_FN(0x80100594, St04_room_groups_scene),
    PORT_FN(0x80100890, St04_room_groups_pick),
    PORT_FN(0x80101AC4, St04_event_flags_on_511),
    PORT_FN(0x80101B24, Sce_flag_on_511),
    PORT_FN(0x80101B80, St04_event_script_run),
    PORT_FN(0x80101C1C, St04_event_held_pose),
    PORT_FN(0x80101E40, Event_camera_step))

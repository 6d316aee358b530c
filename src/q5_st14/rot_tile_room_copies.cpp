// q5_st14's copies of the rotating-tile rooms' hook: its plain exit watch.
#include "src/stage_common/rot_tile_room.h"

using namespace stage_common;

// The plain exit watch is the same code as the rotating-tile rooms' hook:
// event 0 while flag 1968 is set.
PORT_GAME_FILE(rot_tile_room_copies,
    PORT_FN(0x801004B4, Rot_tile_room_hook),
    PORT_FN(0x801004E4, Rot_tile_room_hook))

// q5_st09's copy of the rotating-tile rooms' hook.
#include "src/stage_common/rot_tile_room.h"

using namespace stage_common;

PORT_GAME_FILE(rot_tile_room_copies,
    PORT_FN(0x8010071C, Rot_tile_room_hook))

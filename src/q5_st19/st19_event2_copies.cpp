// q5_st19's second event scene: the player's face channels.
#include <iterator>

#include "src/stage_common/cast_uv.h"
#include "src/q5_st19/st19_scene.h"

using namespace stage_common;

PORT_GAME_FILE(st19_event2_copies,
    PORT_LIB_FN(0x80111E84, Cast_uv_player_start2, kSt19PlayerFaceA),
    PORT_LIB_FN(0x80111EC0, Cast_uv_player_start2, kSt19PlayerFaceB),
    PORT_LIB_FN(0x80111EFC, Cast_uv_player_step2, kSt19PlayerFaces))

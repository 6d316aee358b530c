// q5_st06's further copies of small library routines of the town NPC
// family: the release of its work, the animations by kind and the player
// nearness test.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/npc.h"

using namespace stage_common;

PORT_GAME_FILE(npc_town_members_copies,
    PORT_FN(0x80109700, Obj_work960_release),
    PORT_FN(0x8010BB70, Npc_gesture_anim),
    PORT_FN(0x8010BC10, Npc_stand_anim),
    PORT_FN(0x8010BC20, Npc_walk_anim),
    PORT_FN(0x8010BCB0, Npc_player_near))

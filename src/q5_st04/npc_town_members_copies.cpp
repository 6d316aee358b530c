// q5_st04's further copies of small library routines of the town NPC
// family: the release of its work, the talk pose by kind and the player
// nearness test.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

using namespace stage_common;

PORT_GAME_FILE(npc_town_members_copies,
    PORT_FN(0x80102514, Obj_work960_release),
    PORT_FN(0x80104984, Npc_gesture_anim),
    PORT_FN(0x80104A24, Is_kind_17),
    PORT_FN(0x80104A34, Is_not_kind_57_76_77),
    PORT_FN(0x80104AC4, Npc_player_near))

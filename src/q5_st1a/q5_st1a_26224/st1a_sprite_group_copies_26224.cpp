// q5_st1a's scripted sprite groups (class 32).
#include "src/q5_st1a/st1a_sprite_group.h"

using namespace stage_common;

PORT_GAME_FILE(st1a_sprite_group_copies_26224,
    PORT_FN(0x8012A984, St1a_sprite_group))

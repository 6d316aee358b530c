// q5_shl0d's copies of the small routines the weapons share.
#include "src/stage_common/weapon_pieces.h"

using namespace stage_common;

PORT_GAME_FILE(weapon_pieces_copies,
    PORT_FN(0x800D8A6C, Weapon_button_idle))

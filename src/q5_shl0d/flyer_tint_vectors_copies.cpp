// q5_shl0d's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x800D8A6C, Weapon_button_idle))

// q5_shl03's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x800D8CF4, Fx_spawn_83_01))

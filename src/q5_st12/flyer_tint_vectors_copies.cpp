// q5_st12's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x8010563C, Flyer_random_set))

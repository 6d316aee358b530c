// q5_st08's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x80107FA4, Flyer_random_set),
    PORT_FN(0x8010BCBC, Obj_matrix_scaled))

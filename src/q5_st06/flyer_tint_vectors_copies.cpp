// q5_st06's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x80115EE0, Flyer_random_set),
    PORT_FN(0x8011BFB0, Obj_face_velocity),
    PORT_FN(0x80120A2C, Obj_matrix_scaled))

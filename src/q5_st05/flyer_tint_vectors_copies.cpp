// q5_st05's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x8011699C, Flyer_random_set),
    PORT_FN(0x80118D74, Vec3_distance))

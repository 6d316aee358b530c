// q5_st0b's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

using namespace stage_common;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x80101110, Screen_tint_draw),
    PORT_FN(0x80101E90, Screen_tint_draw),
    PORT_FN(0x8010F29C, Obj_face_velocity))

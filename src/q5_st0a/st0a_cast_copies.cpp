// q5_st0a's scene pair: the class routine, the two scripts, the face
// scripts' start and the ribbon.
#include "src/q5_st0a/st0a_cast.h"

using namespace stage_common;

PORT_GAME_FILE(st0a_cast_copies,
    PORT_FN(0x8010F0F4, St0a_cast_main),
    PORT_FN(0x8010F1F0, St0a_cast_a_script),
    PORT_FN(0x8010F774, St0a_cast_b_script),
    PORT_FN(0x8010FA0C, St0a_cast_uv_start),
    PORT_FN(0x8010FBD0, St0a_cast_ribbon_attach))

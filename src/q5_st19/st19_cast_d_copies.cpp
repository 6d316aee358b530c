// q5_st19's fourth cast actor: its face script start and step.
#include <iterator>

#include "src/q5_st19/st19_cast_a.h"

using namespace stage_common;

PORT_GAME_FILE(st19_cast_d_copies,
    PORT_LIB_FN(0x80114FC4, Cast_uv_script16_start_work, kSt19CastDFaces),
    PORT_LIB_FN(0x80115008, Cast_uv_script16_step_42x64, kSt19CastDGrid))

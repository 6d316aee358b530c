// q5_st06's copies of the halfword texture-cell script start and step.
#include "src/q5_st06/st06_face_cast.h"
#include "src/stage_common/cast_uv.h"

using namespace stage_common;
using namespace q5_st06;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80116A8C, Cast_uv_script16_start_work, kScripts),
    PORT_LIB_FN(0x80116AD4, Cast_uv_script16_step_42x64, kGrid42x64))

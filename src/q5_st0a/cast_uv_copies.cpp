// q5_st0a's copy of the texture-cell script step.
#include "src/stage_common/cast_uv.h"
#include "src/q5_st0a/st0a_cast.h"

using namespace stage_common;

using namespace q5_st0a;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x8010FA88, Cast_uv_script8_step_42x64, kSt0aFaceGrid))

// q5_st17's copies of the two global byte cell scripts that feed the
// player's cell bytes.
#include "src/stage_common/field/cast_uv_scripts.h"
#include "src/q5_st17/st17_faces.h"

using namespace stage_common;

using namespace q5_st17;

PORT_GAME_FILE(cast_uv_script_copies,
    PORT_LIB_FN(0x80117AA4, Cast_uv_global_start, kSt17Global),
    PORT_LIB_FN(0x80117B08, Cast_uv_global_step, kSt17GlobalBlock))

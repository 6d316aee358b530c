// q5_st19's fifth cast actor: its empty and pose-refresh states, its
// dispatcher and its face channel starts and step.
#include "src/stage_common/cast_uv8_start.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st19/st19_cast_e.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr state_table kStates{kSt19CastEStates};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_e_copies,
    PORT_FN(0x80115310, Obj_nop),
    PORT_FN(0x80115318, Obj_nop),
    PORT_FN(0x80115320, Obj_nop),
    PORT_FN(0x801153D4, Obj_nop),
    PORT_FN(0x80115734, Obj_pose_refresh),
    PORT_LIB_FN(0x80115888, Obj_state9_dispatch, kStates),
    PORT_LIB_FN(0x80116038, Cast_uv_script8_start_b_entry, kSt19CastEScriptsB),
    PORT_LIB_FN(0x80116060, Cast_uv_script8_start_a_entry, kSt19CastEScriptsA),
    PORT_LIB_FN(0x80116088, Cast_uv_script8_step_42x64, kSt19CastEGrid))

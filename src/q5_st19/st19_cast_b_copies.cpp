// q5_st19's second cast actor (byte face channels on the 51 x 55 grid): its
// dispatcher and face channel starts and step.
#include "src/stage_common/cast_uv8_start.h"
#include "src/q5_st19/st19_cast_e.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

constexpr state_table kStates{kSt19CastBStates};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_b_copies,
    PORT_LIB_FN(0x801141B8, Obj_state9_dispatch, kStates),
    PORT_LIB_FN(0x80114668, Cast_uv_script8_start_a_entry, kSt19CastBScriptsA),
    PORT_LIB_FN(0x80114690, Cast_uv_script8_start_b_entry, kSt19CastBScriptsB),
    PORT_LIB_FN(0x801146B8, Cast_uv_script8_step_51x55, kSt19CastBGrid))

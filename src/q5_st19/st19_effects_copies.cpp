// q5_st19's effect works: their state dispatcher and the 72-byte pool's
// free wrappers.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st19/st19_effects.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The plumes' and props' states by byte +8.
constexpr state_table kEffectStates{0x80118494};

// The routines under the names this stage's catalogue gives them.
constexpr auto Obj_free_wrapper = Obj_work72_release;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_effects_copies,
    PORT_LIB_FN(0x8010FE88, Obj_state_dispatch, kEffectStates),
    PORT_FN(0x80110200, Obj_free_wrapper),
    PORT_FN(0x80110380, Obj_free_wrapper))

// q5_shl06's copies of the stage library's state dispatchers.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl06 {
namespace {

using namespace stage_common;

// The spread shot's states: start, fly.
constexpr state_table kSpreadShotStates{0x800D90CC};

}  // namespace
}  // namespace q5_shl06

using namespace q5_shl06;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch_draw, kSpreadShotStates))

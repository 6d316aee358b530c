// q5_shl03's copies of the stage library's state dispatchers.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl03 {
namespace {

using namespace stage_common;

// The power shot's states: start, fly.
constexpr state_table kPowerShotStates{0x800D8E34};

}  // namespace
}  // namespace q5_shl03

using namespace q5_shl03;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch_draw, kPowerShotStates))

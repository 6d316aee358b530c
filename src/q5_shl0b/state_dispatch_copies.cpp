// q5_shl0b's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl0b {
namespace {

using namespace stage_common;

// The mine's states: start, fly, wait, warn.
constexpr state_table kMineStates{0x800D8F88};

}  // namespace
}  // namespace q5_shl0b

using namespace q5_shl0b;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch_draw, kMineStates))

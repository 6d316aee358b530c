// q5_shl0c's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl0c {
namespace {

using namespace stage_common;

// The shield's states: start, hold.
constexpr state_table kShieldStates{0x800D90EC};

}  // namespace
}  // namespace q5_shl0c

using namespace q5_shl0c;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch, kShieldStates))

// q5_shl0d's copies of the stage library's state dispatchers.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl0d {
namespace {

using namespace stage_common;

// The laser's states: start, hold.
constexpr state_table kLaserStates{0x800D92B4};

}  // namespace
}  // namespace q5_shl0d

using namespace q5_shl0d;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch, kLaserStates))

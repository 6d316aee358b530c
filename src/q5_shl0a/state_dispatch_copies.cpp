// q5_shl0a's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl0a {
namespace {

using namespace stage_common;

// The big grenade's states: start, fly.
constexpr state_table kBigGrenadeStates{0x800D8F50};

}  // namespace
}  // namespace q5_shl0a

using namespace q5_shl0a;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch_draw2, kBigGrenadeStates))

// q5_shl02's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl02 {
namespace {

using namespace stage_common;

// The rapid shot's states: start, fly.
constexpr state_table kRapidShotStates{0x800D9014};

}  // namespace
}  // namespace q5_shl02

using namespace q5_shl02;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch_draw, kRapidShotStates))

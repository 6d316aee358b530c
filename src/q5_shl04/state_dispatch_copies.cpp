// q5_shl04's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl04 {
namespace {

using namespace stage_common;

// The drill's states: start, step.
constexpr state_table kDrillStates{0x800D8C44};

}  // namespace
}  // namespace q5_shl04

using namespace q5_shl04;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch2, kDrillStates))

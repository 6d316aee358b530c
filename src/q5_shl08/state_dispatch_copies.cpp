// q5_shl08's copies of the stage library's state dispatchers.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl08 {
namespace {

using namespace stage_common;

// The homing shot's states: start, fly.
constexpr state_table kHomingShotStates{0x800D90E8};

}  // namespace
}  // namespace q5_shl08

using namespace q5_shl08;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch_draw, kHomingShotStates))

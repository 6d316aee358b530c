// q5_shl07's copies of the stage library's state dispatchers.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl07 {
namespace {

using namespace stage_common;

// The vacuum's states: start, pull.
constexpr state_table kVacuumStates{0x800D8C28};

}  // namespace
}  // namespace q5_shl07

using namespace q5_shl07;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8804, Obj_state_dispatch2, kVacuumStates))

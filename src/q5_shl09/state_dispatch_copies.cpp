// q5_shl09's copies of the stage library's state dispatchers: one per kind
// of the blade's works.
#include "src/stage_common/state_dispatch.h"

namespace q5_shl09 {
namespace {

using namespace stage_common;

// The blade's states: start, swing.
constexpr state_table kBladeStates{0x800D973C};
// The blade wave's: start, fly, fade.
constexpr state_table kWaveStates{0x800D9744};
// The blade flash's: start, step.
constexpr state_table kFlashStates{0x800D9750};

}  // namespace
}  // namespace q5_shl09

using namespace q5_shl09;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x800D8848, Obj_state_dispatch2, kBladeStates),
    PORT_LIB_FN(0x800D8A5C, Obj_state_dispatch2, kWaveStates),
    PORT_LIB_FN(0x800D8E2C, Obj_state_dispatch2, kFlashStates))

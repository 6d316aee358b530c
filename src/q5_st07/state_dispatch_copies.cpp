// q5_st07's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The scene prop's states by +8.
constexpr state_table kScenePropStates{0x80106BFC};
// The palette animation's event work by +8: set-up, run.
constexpr state_table kPaletteWorkStates{0x80106F04};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x801043B4, Obj_state_dispatch3, kScenePropStates),
    PORT_LIB_FN(0x80104EF4, Obj_state_dispatch, kPaletteWorkStates))

// q5_st05's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The watcher's states: set-up, main.
constexpr state_table kWatcherStates{0x801317FC};
// The lead runner's stop sequence, by +11.
constexpr state_table kRunnerStopSteps{0x801323CC};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_FN(0x80109E70, Obj_draw_off),
    PORT_LIB_FN(0x801169F0, Obj_state_dispatch3, kWatcherStates),
    PORT_FN(0x80122E60, Obj_draw_off),
    PORT_FN(0x801253EC, Obj_state_next),
    PORT_LIB_FN(0x80125FBC, Obj_state11_dispatch, kRunnerStopSteps))

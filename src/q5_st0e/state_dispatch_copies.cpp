// q5_st0e's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The face-actor scene's states by byte +4: set-up, cut, close.
constexpr state_table kSceneStates{0x8010FF44};
// States by +8 of the class the stage data gives this copy.
constexpr state_table kDispatchStates{0x801103FC};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100564, Obj_state4_dispatch, kSceneStates),
    PORT_FN(0x80105D6C, Obj_draw_off),
    PORT_LIB_FN(0x80105FF4, Obj_state_dispatch, kDispatchStates))

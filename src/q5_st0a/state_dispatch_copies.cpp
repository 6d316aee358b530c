// q5_st0a's copies of the stage library's state dispatcher: the event
// scenes' step dispatchers, the fight opening's and the after-fight
// scene's.
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The fight opening's step table.
constexpr state_table kIntroSteps{0x80114F50};
// The after-fight scene's step table.
constexpr state_table kAftermathSteps{0x801154C0};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80100824, Obj_state4_dispatch, kIntroSteps),
    PORT_LIB_FN(0x80101178, Obj_state4_dispatch, kAftermathSteps))

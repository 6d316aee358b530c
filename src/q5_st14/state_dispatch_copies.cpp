// q5_st14's copies of the stage library's state dispatchers and common object routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The intro actor's sub-states by +9.
constexpr state_table kIntroActorSubStates{0x80115D9C};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x8010E728, Obj_state9_main_pose, kIntroActorSubStates))

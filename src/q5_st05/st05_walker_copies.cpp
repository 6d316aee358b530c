// q5_st05's walking townspeople: their class routine over the stage's
// states, the set-up and frame, and the four behaviours.
#include "src/q5_st05/st05_walker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_state_dispatch;
using stage_common::state_table;

// The townsperson's states: set-up, frame, release.
constexpr state_table kWalkerStates{0x80130AFC};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_walker_copies,
    PORT_LIB_FN(0x8010BBC0, Obj_state_dispatch, kWalkerStates),
    PORT_FN(0x8010BBFC, St05_walker_init),
    PORT_FN(0x8010BD0C, St05_walker_main),
    PORT_FN(0x8010BE64, St05_walker_idle),
    PORT_FN(0x8010BF3C, St05_walker_gesture),
    PORT_FN(0x8010BFA4, St05_walker_startle),
    PORT_FN(0x8010BFF8, St05_walker_walk))

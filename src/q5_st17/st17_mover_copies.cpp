// q5_st17's circling flyer: its class and state routines, the circle with
// its drops, the excursions' starts and home, the death, and the attack
// run with its shots.
#include "src/q5_st17/st17_mover.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The flyer's states (start, running, after death), the attack run's five
// sub-states and the swoop's.
constexpr state_table kMoverStates{0x8011BCD4};
constexpr state_table kRunSteps{0x8011BD08};
constexpr state_table kSwoopSteps{0x8011BD1C};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_mover_copies,
    PORT_LIB_FN(0x8010A4F4, Obj_state_dispatch, kMoverStates),
    PORT_LIB_FN(0x8010AB3C, Obj_substate_dispatch, kRunSteps),
    PORT_LIB_FN(0x8010B0F4, Obj_substate_dispatch, kSwoopSteps))

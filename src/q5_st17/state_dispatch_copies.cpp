// q5_st17's state dispatchers: the circling flyer's states and its attack
// run's and swoop's sub-states, the timed event actor's routines, the spark
// burst's states, and the riding trial work's states and subtypes.
#include "src/q5_st17/st17_trial.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The flyer's states (start, running, after death), the attack run's five
// sub-states and the swoop's.
constexpr state_table kMoverStates{0x8011BCD4};
constexpr state_table kRunSteps{0x8011BD08};
constexpr state_table kSwoopSteps{0x8011BD1C};

// The timed event actor's routines by +9.
constexpr state_table kCutActorSteps{0x8011B028};

// The spark burst's states by +8.
constexpr state_table kBurstStates{0x8011C2B0};

constexpr state_table kTrialStateTable{st17::kTrialStates};
constexpr state_table kTrialSubtypeTable{st17::kTrialSubtypes};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80102FD8, Obj_state9_dispatch, kCutActorSteps),
    PORT_LIB_FN(0x8010A4F4, Obj_state_dispatch, kMoverStates),
    PORT_LIB_FN(0x8010AB3C, Obj_substate_dispatch, kRunSteps),
    PORT_LIB_FN(0x8010B0F4, Obj_substate_dispatch, kSwoopSteps),
    PORT_LIB_FN(0x80113BE0, Obj_state_dispatch, kBurstStates),
    PORT_LIB_FN(0x80114D94, Obj_state_dispatch, kTrialStateTable),
    PORT_LIB_FN(0x80114EC4, Obj_state3_dispatch, kTrialSubtypeTable))

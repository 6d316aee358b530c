// q5_st17's riding trials: the trial work's dispatchers, its director, its
// set-up routines, the three trials with their targets and gauge, and the
// finale.
#include "src/q5_st17/st17_trial.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

constexpr state_table kTrialStateTable{st17::kTrialStates};
constexpr state_table kTrialSubtypeTable{st17::kTrialSubtypes};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_trial_copies,
    PORT_LIB_FN(0x80114D94, Obj_state_dispatch, kTrialStateTable),
    PORT_LIB_FN(0x80114EC4, Obj_state3_dispatch, kTrialSubtypeTable))

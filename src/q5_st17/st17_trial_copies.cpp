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
// The second place routine is the same code as the first.
constexpr auto St17_trial_place2 = St17_trial_place;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_trial_copies,
    PORT_LIB_FN(0x80114D94, Obj_state_dispatch, kTrialStateTable),
    PORT_FN(0x80114DD0, St17_trial_ctrl),
    PORT_LIB_FN(0x80114EC4, Obj_state3_dispatch, kTrialSubtypeTable),
    PORT_FN(0x80114F00, St17_finale_message),
    PORT_FN(0x80115034, St17_trial_setup),
    PORT_FN(0x80115274, St17_trial_place),
    PORT_FN(0x801153D0, St17_trial_place2),
    PORT_FN(0x8011552C, St17_trial1_run),
    PORT_FN(0x80115780, St17_trial2_run),
    PORT_FN(0x80115A24, St17_trial3_run),
    PORT_FN(0x80115C24, St17_trial_cast_spawn),
    PORT_FN(0x8011606C, St17_trial_targets_spawn),
    PORT_FN(0x801161C8, St17_trial1_intro),
    PORT_FN(0x80116510, St17_trial_gauge_warn),
    PORT_FN(0x801166C8, St17_trial_targets_regroup),
    PORT_FN(0x80116900, St17_trial_gauge_check))

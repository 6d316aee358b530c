// q5_st14's copy of the ruin hopper's second share: the turn and walk
// states, the attack's steps and their dispatcher, the back-off, the jump,
// the wall stop, the idle, turn and back setters and the release. The
// jump's step selector (0x8010C35C) is a row of step_pair_copies.cpp.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_hopper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

// Only the routines named here: the stage's walk state is the library's
// approach, while the library's own walk is the first share's row.
using stage_common::Obj_substate_dispatch;
using stage_common::Ruin_hopper_back;
using stage_common::Ruin_hopper_back_set;
using stage_common::Ruin_hopper_charge;
using stage_common::Ruin_hopper_idle_set;
using stage_common::Ruin_hopper_jump_run;
using stage_common::Ruin_hopper_jump_start;
using stage_common::Ruin_hopper_rest;
using stage_common::Ruin_hopper_turn_set;
using stage_common::Ruin_hopper_wall_stop;
using stage_common::state_table;

// The attack's steps (+10): wind-up, charge, rest.
constexpr state_table kRuinHopperAttackSteps{0x80115C10};

constexpr auto Ruin_hopper_turn_step = stage_common::Ruin_hopper_turn;
constexpr auto Ruin_hopper_walk = stage_common::Ruin_hopper_approach;
constexpr auto Ruin_hopper_windup = stage_common::Ruin_hopper_aim;
constexpr auto Ruin_hopper_empty = stage_common::Obj_nop;
constexpr auto Ruin_hopper_free = stage_common::Obj_work960_release;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_hopper_steps_copies,
    PORT_FN(0x8010BEE4, Ruin_hopper_turn_step),
    PORT_FN(0x8010BF48, Ruin_hopper_walk),
    PORT_LIB_FN(0x8010C02C, Obj_substate_dispatch, kRuinHopperAttackSteps),
    PORT_FN(0x8010C068, Ruin_hopper_windup),
    PORT_FN(0x8010C148, Ruin_hopper_charge),
    PORT_FN(0x8010C280, Ruin_hopper_rest),
    PORT_FN(0x8010C2BC, Ruin_hopper_back),
    PORT_FN(0x8010C39C, Ruin_hopper_jump_start),
    PORT_FN(0x8010C41C, Ruin_hopper_jump_run),
    PORT_FN(0x8010C490, Ruin_hopper_wall_stop),
    PORT_FN(0x8010C504, Ruin_hopper_empty),
    PORT_FN(0x8010C50C, Ruin_hopper_idle_set),
    PORT_FN(0x8010C550, Ruin_hopper_turn_set),
    PORT_FN(0x8010C584, Ruin_hopper_back_set),
    PORT_FN(0x8010C5B4, Ruin_hopper_free))

// q5_st1a's copy of the ruin hopper: its dispatchers, start-up, per-frame
// routine, damage and contacts, and its behaviour states with their setters
// (the jump's step pair selector is a row of step_pair_copies.cpp).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_hopper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The collision record and the behaviour table (+9).
constexpr ruin_hopper_tables kRuinHopper{0x80131E50, 0x80131E5C};
// Modes (+8) and the dash's steps (+10).
constexpr state_table kRuinHopperModes{0x80131E44};
constexpr state_table kRuinHopperDashSteps{0x80131E80};

// This stage's names of the family's routines.
constexpr auto Ruin_hopper_land_check = Ruin_hopper_spot_check;
constexpr auto Ruin_hopper_idle_run = Ruin_hopper_idle;
constexpr auto Ruin_hopper_walk_run = Ruin_hopper_walk;
constexpr auto Ruin_hopper_turn_run = Ruin_hopper_turn;
constexpr auto Ruin_hopper_chase_run = Ruin_hopper_approach;
constexpr auto Ruin_hopper_dash_windup = Ruin_hopper_aim;
constexpr auto Ruin_hopper_dash_run = Ruin_hopper_charge;
constexpr auto Ruin_hopper_dash_wait = Ruin_hopper_rest;
constexpr auto Ruin_hopper_back_run = Ruin_hopper_back;
constexpr auto Obj_free_self = Obj_work960_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_hopper_copies,
    PORT_LIB_FN(0x8010D7AC, Obj_state_dispatch, kRuinHopperModes),
    PORT_LIB_FN(0x8010D7E8, Ruin_hopper_init, kRuinHopper),
    PORT_LIB_FN(0x8010D914, Ruin_hopper_main, kRuinHopper),
    PORT_FN(0x8010DA60, Ruin_hopper_damage),
    PORT_FN(0x8010DC90, Ruin_hopper_knock),
    PORT_FN(0x8010DD24, Ruin_hopper_attack),
    PORT_FN(0x8010DDAC, Ruin_hopper_ground),
    PORT_FN(0x8010DEA4, Ruin_hopper_land_check),
    PORT_FN(0x8010DEDC, Ruin_hopper_idle_run),
    PORT_FN(0x8010DF28, Ruin_hopper_walk_run),
    PORT_FN(0x8010DFB8, Ruin_hopper_turn_run),
    PORT_FN(0x8010E01C, Ruin_hopper_chase_run),
    PORT_LIB_FN(0x8010E100, Obj_substate_dispatch, kRuinHopperDashSteps),
    PORT_FN(0x8010E13C, Ruin_hopper_dash_windup),
    PORT_FN(0x8010E21C, Ruin_hopper_dash_run),
    PORT_FN(0x8010E354, Ruin_hopper_dash_wait),
    PORT_FN(0x8010E390, Ruin_hopper_back_run),
    PORT_FN(0x8010E470, Ruin_hopper_jump_start),
    PORT_FN(0x8010E4F0, Ruin_hopper_jump_run),
    PORT_FN(0x8010E564, Ruin_hopper_wall_stop),
    PORT_FN(0x8010E588, Ruin_hopper_move),
    PORT_FN(0x8010E5D8, Obj_nop),
    PORT_FN(0x8010E5E0, Ruin_hopper_idle_set),
    PORT_FN(0x8010E5F8, Ruin_hopper_walk_set),
    PORT_FN(0x8010E624, Ruin_hopper_turn_set),
    PORT_FN(0x8010E658, Ruin_hopper_back_set),
    PORT_FN(0x8010E688, Obj_free_self))

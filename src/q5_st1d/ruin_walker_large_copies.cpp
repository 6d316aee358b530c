// q5_st1d's second copy of the walking ruin enemy, the large walker: the
// family on its own data block and values (class 55's model at half as
// large again, the walker class 103, faster, jumping higher, heavier, its
// distances squared 2.25 times, no sound when it strikes).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_walker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The large walker's mode table (+8).
constexpr ruin_walker_tables kLargeWalker{0x80114E44};
// Its collision record, behaviours (+9) and the sub-state tables (+10) of the
// patrol, the charge, the jump and the withdrawal; the strike steps.
constexpr ruin_walker_family kLargeWalkerFamily{0x80114E38, 0x80114E54, 0x80114E78, 0x80114E94,
                                                0x80114EC4, 0x80114ED0, &kRuinWalkerLargeValues};
constexpr state_table kLargeStrikeSteps{0x80114EA8};

// This stage's names of the family's routines.
constexpr auto Ruin_walker_top = Ruin_walker_frame;
constexpr auto Ruin_walker_large_init = Ruin_walker_init;
constexpr auto Ruin_walker_large_main = Ruin_walker_main;
constexpr auto Ruin_walker_alert = Ruin_walker_lunge_v;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(ruin_walker_large_copies,
    PORT_LIB_FN(0x8010D0A4, Ruin_walker_top, kLargeWalker),
    PORT_LIB_FN(0x8010D27C, Ruin_walker_large_init, kLargeWalkerFamily),
    PORT_LIB_FN(0x8010D424, Ruin_walker_large_main, kLargeWalkerFamily),
    PORT_FN(0x8010DD38, Obj_work960_release),
    PORT_LIB_FN(0x8010DD58, Ruin_walker_dormant_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010DE14, Ruin_walker_patrol, kLargeWalkerFamily),
    PORT_LIB_FN(0x8010DF00, Ruin_walker_walk_v, kRuinWalkerLargeValues),
    PORT_FN(0x8010E068, Ruin_walker_quarter_turn),
    PORT_LIB_FN(0x8010E0F0, Ruin_walker_pause_v, kRuinWalkerLargeValues),
    PORT_FN(0x8010E154, Ruin_walker_look_start),
    PORT_FN(0x8010E1AC, Ruin_walker_look_wait),
    PORT_LIB_FN(0x8010E1DC, Ruin_walker_turn_to_v, kRuinWalkerLargeValues),
    PORT_FN(0x8010E278, Ruin_walker_chase),
    PORT_LIB_FN(0x8010E384, Ruin_walker_charge, kLargeWalkerFamily),
    PORT_FN(0x8010E494, Ruin_walker_charge_start),
    PORT_LIB_FN(0x8010E4E4, Ruin_walker_charge_aim_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010E5AC, Ruin_walker_charge_run_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010E710, Ruin_walker_turn_back_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010E804, Ruin_walker_charge_wait_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010E838, Ruin_walker_alert, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010E98C, Obj_substate_dispatch, kLargeStrikeSteps),
    PORT_FN(0x8010E9C8, Ruin_walker_strike_aim),
    PORT_FN(0x8010EA70, Ruin_walker_strike_wind),
    PORT_FN(0x8010EA8C, Ruin_walker_strike_extend),
    PORT_FN(0x8010EAB4, Ruin_walker_strike_retract),
    PORT_FN(0x8010EAEC, Ruin_walker_strike_end),
    PORT_FN(0x8010EB88, Ruin_walker_strike_appear),
    PORT_FN(0x8010EC50, Ruin_walker_strike_face),
    PORT_FN(0x8010ED3C, Ruin_walker_windup),
    PORT_LIB_FN(0x8010EE48, Ruin_walker_jump, kLargeWalkerFamily),
    PORT_LIB_FN(0x8010F02C, Ruin_walker_jump_start_v, kRuinWalkerLargeValues),
    PORT_FN(0x8010F074, Ruin_walker_jump_fly),
    PORT_LIB_FN(0x8010F110, Ruin_walker_jump_land_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010F180, Ruin_walker_knockback_v, kRuinWalkerLargeValues),
    PORT_FN(0x8010F454, Ruin_walker_die),
    PORT_LIB_FN(0x8010F4DC, Ruin_walker_withdraw, kLargeWalkerFamily),
    PORT_FN(0x8010F5DC, Ruin_walker_withdraw_start),
    PORT_FN(0x8010F690, Ruin_walker_withdraw_turn),
    PORT_LIB_FN(0x8010F6D0, Ruin_walker_withdraw_go_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010F738, Ruin_walker_withdraw_run_v, kRuinWalkerLargeValues),
    PORT_LIB_FN(0x8010F7F0, Ruin_walker_withdraw_return_v, kRuinWalkerLargeValues),
    PORT_FN(0x8010F890, Ruin_walker_step))

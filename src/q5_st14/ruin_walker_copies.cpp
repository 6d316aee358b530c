// q5_st14's copy of the walking ruin enemy: its class routine, start-up,
// frame, patrol, charge, strike, jump, knock-back, death and withdrawal.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_walker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The walker's mode table (+8).
constexpr ruin_walker_tables kRuinWalker{0x80115B34};
// The collision record, the behaviours (+9) and the sub-state tables (+10) of
// the patrol, the charge, the jump and the withdrawal; the strike's steps.
constexpr ruin_walker_family kRuinWalkerFamily{0x80115B28, 0x80115B44, 0x80115B68,
                                               0x80115B84, 0x80115BB4, 0x80115BC0};
// The strike has no slot in the family above because its row below binds the general
// Obj_substate_dispatch, which takes a single state_table, while the patrol, charge, jump and
// withdrawal have routines of their own that take the whole family. The table lies between the
// charge's and the jump's: 0x80115BB4 - 0x80115B98 = 28 bytes, room for seven 32-bit entries, as
// many as the Ruin_walker_strike_ steps bound below.
constexpr state_table kStrikeSteps{0x80115B98};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

// Each row ties one address to a shared stage_common routine, in ascending address order.
// PORT_LIB_FN rows also hand the routine this stage's table addresses, which is how shared code
// reaches data placed differently per stage; PORT_FN rows bind routines that need no such tables.
// The frame routine gets only the mode table, so a moved mode table is changed in kRuinWalker and
// the others in kRuinWalkerFamily or kStrikeSteps. The walker's logic is not here: editing it in
// stage_common affects whatever else binds the same routine.
PORT_GAME_FILE(ruin_walker_copies,
    PORT_LIB_FN(0x80108E68, Ruin_walker_frame, kRuinWalker),
    PORT_LIB_FN(0x80109040, Ruin_walker_init, kRuinWalkerFamily),
    PORT_LIB_FN(0x801091D8, Ruin_walker_main, kRuinWalkerFamily),
    PORT_FN(0x80109AEC, Obj_work960_release),
    PORT_FN(0x80109B0C, Ruin_walker_dormant),
    PORT_LIB_FN(0x80109BC8, Ruin_walker_patrol, kRuinWalkerFamily),
    PORT_FN(0x80109CB4, Ruin_walker_walk),
    PORT_FN(0x80109E1C, Ruin_walker_quarter_turn),
    PORT_FN(0x80109EA4, Ruin_walker_pause),
    PORT_FN(0x80109F08, Ruin_walker_look_start),
    PORT_FN(0x80109F60, Ruin_walker_look_wait),
    PORT_FN(0x80109F90, Ruin_walker_turn_to),
    PORT_FN(0x8010A02C, Ruin_walker_chase),
    PORT_LIB_FN(0x8010A138, Ruin_walker_charge, kRuinWalkerFamily),
    PORT_FN(0x8010A248, Ruin_walker_charge_start),
    PORT_FN(0x8010A298, Ruin_walker_charge_aim),
    PORT_FN(0x8010A360, Ruin_walker_charge_run),
    PORT_FN(0x8010A4D0, Ruin_walker_turn_back),
    PORT_FN(0x8010A5C4, Ruin_walker_charge_wait),
    PORT_FN(0x8010A5F8, Ruin_walker_lunge),
    PORT_LIB_FN(0x8010A74C, Obj_substate_dispatch, kStrikeSteps),
    PORT_FN(0x8010A788, Ruin_walker_strike_aim),
    PORT_FN(0x8010A830, Ruin_walker_strike_wind),
    PORT_FN(0x8010A84C, Ruin_walker_strike_extend),
    PORT_FN(0x8010A874, Ruin_walker_strike_retract),
    PORT_FN(0x8010A8AC, Ruin_walker_strike_end),
    PORT_FN(0x8010A948, Ruin_walker_strike_appear),
    PORT_FN(0x8010AA10, Ruin_walker_strike_face),
    PORT_FN(0x8010AAFC, Ruin_walker_windup),
    PORT_LIB_FN(0x8010AC08, Ruin_walker_jump, kRuinWalkerFamily),
    PORT_FN(0x8010ADEC, Ruin_walker_jump_start),
    PORT_FN(0x8010AE34, Ruin_walker_jump_fly),
    PORT_FN(0x8010AED0, Ruin_walker_jump_land),
    PORT_FN(0x8010AF40, Ruin_walker_knockback),
    PORT_FN(0x8010B214, Ruin_walker_die),
    PORT_LIB_FN(0x8010B29C, Ruin_walker_withdraw, kRuinWalkerFamily),
    PORT_FN(0x8010B39C, Ruin_walker_withdraw_start),
    PORT_FN(0x8010B450, Ruin_walker_withdraw_turn),
    PORT_FN(0x8010B490, Ruin_walker_withdraw_go),
    PORT_FN(0x8010B4F8, Ruin_walker_withdraw_run),
    PORT_FN(0x8010B5B0, Ruin_walker_withdraw_return),
    PORT_FN(0x8010B650, Ruin_walker_step))

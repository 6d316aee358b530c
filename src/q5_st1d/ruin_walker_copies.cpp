// q5_st1d's first copy of the walking ruin enemy: its frame routine,
// control, patrol, attacks, jump, knock-back, death and withdrawal.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_walker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The walker's mode table (+8).
constexpr ruin_walker_tables kRuinWalker{0x80114CB0};
// The collision record, the behaviours (+9) and the sub-state tables (+10) of
// the patrol, the charge, the jump and the withdrawal; the strike steps.
constexpr ruin_walker_family kRuinWalkerFamily{0x80114CA4, 0x80114CC0, 0x80114CE4,
                                               0x80114D00, 0x80114D30, 0x80114D3C};
// Kept outside the family record because the strike's row binds the generic Obj_substate_dispatch,
// which takes a bare state table. The table sits between the charge's at 0x80114D00 and the jump's
// at 0x80114D30: 0x1C bytes from here to the jump's, room for seven 4-byte entries, as many as the
// strike routines registered below.
constexpr state_table kStrikeSteps{0x80114D14};

// This stage's names of the family's routines.
constexpr auto Ruin_walker_top = Ruin_walker_frame;
// The large walker's file gives this same name to Ruin_walker_lunge_v, which needs a values
// argument. The two can share a namespace because each alias is local to its own file.
constexpr auto Ruin_walker_alert = Ruin_walker_lunge;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

// PORT_LIB_FN rows bind a library body to the table named last, while PORT_FN rows take none, so
// the form must change with the body's needs. The dispatching rows must keep this walker's own
// tables, since the large walker registers many of the same bodies on different ones. Table sizes
// can be checked against the rows: the charge's table runs from 0x80114D00 to 0x80114D14, 20 bytes
// or five entries, matching start, aim, run, turn back and wait.
PORT_GAME_FILE(ruin_walker_copies,
    PORT_LIB_FN(0x80108498, Ruin_walker_top, kRuinWalker),
    PORT_LIB_FN(0x80108670, Ruin_walker_init, kRuinWalkerFamily),
    PORT_LIB_FN(0x80108808, Ruin_walker_main, kRuinWalkerFamily),
    PORT_FN(0x8010911C, Obj_work960_release),
    PORT_FN(0x8010913C, Ruin_walker_dormant),
    PORT_LIB_FN(0x801091F8, Ruin_walker_patrol, kRuinWalkerFamily),
    PORT_FN(0x801092E4, Ruin_walker_walk),
    PORT_FN(0x8010944C, Ruin_walker_quarter_turn),
    PORT_FN(0x801094D4, Ruin_walker_pause),
    PORT_FN(0x80109538, Ruin_walker_look_start),
    PORT_FN(0x80109590, Ruin_walker_look_wait),
    PORT_FN(0x801095C0, Ruin_walker_turn_to),
    PORT_FN(0x8010965C, Ruin_walker_chase),
    PORT_LIB_FN(0x80109768, Ruin_walker_charge, kRuinWalkerFamily),
    PORT_FN(0x80109878, Ruin_walker_charge_start),
    PORT_FN(0x801098C8, Ruin_walker_charge_aim),
    PORT_FN(0x80109990, Ruin_walker_charge_run),
    PORT_FN(0x80109B00, Ruin_walker_turn_back),
    PORT_FN(0x80109BF4, Ruin_walker_charge_wait),
    PORT_FN(0x80109C28, Ruin_walker_alert),
    PORT_LIB_FN(0x80109D7C, Obj_substate_dispatch, kStrikeSteps),
    PORT_FN(0x80109DB8, Ruin_walker_strike_aim),
    PORT_FN(0x80109E60, Ruin_walker_strike_wind),
    PORT_FN(0x80109E7C, Ruin_walker_strike_extend),
    PORT_FN(0x80109EA4, Ruin_walker_strike_retract),
    PORT_FN(0x80109EDC, Ruin_walker_strike_end),
    PORT_FN(0x80109F78, Ruin_walker_strike_appear),
    PORT_FN(0x8010A040, Ruin_walker_strike_face),
    PORT_FN(0x8010A12C, Ruin_walker_windup),
    PORT_LIB_FN(0x8010A238, Ruin_walker_jump, kRuinWalkerFamily),
    PORT_FN(0x8010A41C, Ruin_walker_jump_start),
    PORT_FN(0x8010A464, Ruin_walker_jump_fly),
    PORT_FN(0x8010A500, Ruin_walker_jump_land),
    PORT_FN(0x8010A570, Ruin_walker_knockback),
    PORT_FN(0x8010A844, Ruin_walker_die),
    PORT_LIB_FN(0x8010A8CC, Ruin_walker_withdraw, kRuinWalkerFamily),
    PORT_FN(0x8010A9CC, Ruin_walker_withdraw_start),
    PORT_FN(0x8010AA80, Ruin_walker_withdraw_turn),
    PORT_FN(0x8010AAC0, Ruin_walker_withdraw_go),
    PORT_FN(0x8010AB28, Ruin_walker_withdraw_run),
    PORT_FN(0x8010ABE0, Ruin_walker_withdraw_return),
    PORT_FN(0x8010AC80, Ruin_walker_step))

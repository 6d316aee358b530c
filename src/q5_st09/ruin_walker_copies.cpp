// q5_st09's copy of the walking ruin enemy: its frame routine, control,
// patrol, attacks, jump, knock-back, death and withdrawal.
#include "src/stage_common/ruin_walker.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The walker's mode table (+8).
constexpr ruin_walker_tables kRuinWalker{0x8011DFFC};
// The collision record, the behaviours (+9) and the sub-state tables (+10) of
// the patrol, the charge, the jump and the withdrawal.
constexpr ruin_walker_family kRuinWalkerFamily{0x8011DFF0, 0x8011E00C, 0x8011E030,
                                               0x8011E04C, 0x8011E07C, 0x8011E088};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The frame routine is also known here as St09_walker_top.
PORT_GAME_FILE(ruin_walker_copies,
    PORT_LIB_FN(0x8010AD14, Ruin_walker_frame, kRuinWalker),
    PORT_LIB_FN(0x8010AEEC, Ruin_walker_init, kRuinWalkerFamily),
    PORT_LIB_FN(0x8010B084, Ruin_walker_main, kRuinWalkerFamily),
    PORT_FN(0x8010B9B8, Ruin_walker_dormant),
    PORT_LIB_FN(0x8010BA74, Ruin_walker_patrol, kRuinWalkerFamily),
    PORT_FN(0x8010BB60, Ruin_walker_walk),
    PORT_FN(0x8010BCC8, Ruin_walker_quarter_turn),
    PORT_FN(0x8010BD50, Ruin_walker_pause),
    PORT_FN(0x8010BDB4, Ruin_walker_look_start),
    PORT_FN(0x8010BE0C, Ruin_walker_look_wait),
    PORT_FN(0x8010BE3C, Ruin_walker_turn_to),
    PORT_FN(0x8010BED8, Ruin_walker_chase),
    PORT_LIB_FN(0x8010BFE4, Ruin_walker_charge, kRuinWalkerFamily),
    PORT_FN(0x8010C0F4, Ruin_walker_charge_start),
    PORT_FN(0x8010C144, Ruin_walker_charge_aim),
    PORT_FN(0x8010C20C, Ruin_walker_charge_run),
    PORT_FN(0x8010C37C, Ruin_walker_turn_back),
    PORT_FN(0x8010C470, Ruin_walker_charge_wait),
    PORT_FN(0x8010C4A4, Ruin_walker_lunge),
    PORT_FN(0x8010C634, Ruin_walker_strike_aim),
    PORT_FN(0x8010C6DC, Ruin_walker_strike_wind),
    PORT_FN(0x8010C6F8, Ruin_walker_strike_extend),
    PORT_FN(0x8010C720, Ruin_walker_strike_retract),
    PORT_FN(0x8010C758, Ruin_walker_strike_end),
    PORT_FN(0x8010C7F4, Ruin_walker_strike_appear),
    PORT_FN(0x8010C8BC, Ruin_walker_strike_face),
    PORT_FN(0x8010C9A8, Ruin_walker_windup),
    PORT_LIB_FN(0x8010CAB4, Ruin_walker_jump, kRuinWalkerFamily),
    PORT_FN(0x8010CC98, Ruin_walker_jump_start),
    PORT_FN(0x8010CCE0, Ruin_walker_jump_fly),
    PORT_FN(0x8010CD7C, Ruin_walker_jump_land),
    PORT_FN(0x8010CDEC, Ruin_walker_knockback),
    PORT_FN(0x8010D0C0, Ruin_walker_die),
    PORT_LIB_FN(0x8010D148, Ruin_walker_withdraw, kRuinWalkerFamily),
    PORT_FN(0x8010D248, Ruin_walker_withdraw_start),
    PORT_FN(0x8010D2FC, Ruin_walker_withdraw_turn),
    PORT_FN(0x8010D33C, Ruin_walker_withdraw_go),
    PORT_FN(0x8010D3A4, Ruin_walker_withdraw_run),
    PORT_FN(0x8010D45C, Ruin_walker_withdraw_return),
    PORT_FN(0x8010D4FC, Ruin_walker_step))

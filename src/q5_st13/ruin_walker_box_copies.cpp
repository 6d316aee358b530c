// q5_st13's ruin boxes (treasure box, message box, box gun) and its
// walking ruin enemy: frame routine, control, patrol, charge, swipe,
// strike, sweep, airborne, knock-back, death and retreat.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_box.h"
#include "src/stage_common/ruin_walker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

// The talk-zone record and the body's collision record; the box gun's
// modes.
constexpr stage_common::ruin_box_records kBox{0x8011845C, 0x80118468};
// Contains kBox whole and adds the gun's mode table, so the gun uses the same talk-zone and
// collision records as the chest and the message box.
constexpr stage_common::ruin_box_gun_tables kBoxGun{kBox, 0x80118448};
// The walker's mode table (+8); its collision record, behaviours (+9) and
// the sub-state tables (+10) of the patrol, the charge, the airborne and the
// retreat; the strike's steps.
constexpr stage_common::ruin_walker_tables kRuinWalker{0x80118480};
// The tables lie back to back, so their spacing gives their size at four bytes an address. The
// patrol's, 0x801184B4 to 0x801184D0, has room for seven, and the charge's, up to 0x801184E4, for
// five. These match the rows listed after Ruin_walker_patrol and Ruin_walker_charge.
constexpr stage_common::ruin_walker_family kRuinWalkerFamily{0x80118474, 0x80118490, 0x801184B4,
                                                             0x801184D0, 0x80118500, 0x8011850C};
// Kept out of the family record because the strike is run by the general Obj_substate_dispatch,
// which is given a bare state table. It fills the 28 bytes between the charge's and the airborne's
// tables, seven addresses for the seven strike and appear rows.
constexpr stage_common::state_table kStrikeSteps{0x801184E4};

// One release body serves both kinds of object: the row at 0x8010C400 closes the box's modes and
// the one at 0x8010D3E8 the walker's.
constexpr auto Obj_free960 = stage_common::Obj_work960_release;
constexpr auto Obj_substate_dispatch = stage_common::Obj_substate_dispatch;
constexpr auto Ruin_box_gun_break = stage_common::Ruin_box_gun_break;
constexpr auto Ruin_box_gun_damage = stage_common::Ruin_box_gun_damage;
constexpr auto Ruin_box_gun_fire = stage_common::Ruin_box_gun_fire;
constexpr auto Ruin_box_gun_main = stage_common::Ruin_box_gun_main;
constexpr auto Ruin_box_gun_shot = stage_common::Ruin_box_gun_shot;
constexpr auto Ruin_box_gun_wait = stage_common::Ruin_box_gun_wait;
constexpr auto Ruin_box_has_item = stage_common::Ruin_box_has_item;
constexpr auto Ruin_box_init = stage_common::Ruin_box_init;
constexpr auto Ruin_box_msg_run = stage_common::Ruin_box_msg_run;
constexpr auto Ruin_box_offset = stage_common::Ruin_box_offset;
constexpr auto Ruin_box_player_at = stage_common::Ruin_box_player_at;
constexpr auto Ruin_chest_main = stage_common::Ruin_chest_main;
// This is the library's Ruin_walker_jump, the behaviour that takes the family record. The name
// Ruin_walker_jump means something else in this file, its first step, so check which side of the
// alias is meant before editing.
constexpr auto Ruin_walker_airborne = stage_common::Ruin_walker_jump;
// Despite the different prefix, this and Ruin_walker_appear_turn are strike bodies in the library,
// and their rows directly follow Ruin_walker_strike_end.
constexpr auto Ruin_walker_appear_start = stage_common::Ruin_walker_strike_appear;
constexpr auto Ruin_walker_appear_turn = stage_common::Ruin_walker_strike_face;
constexpr auto Ruin_walker_charge = stage_common::Ruin_walker_charge;
constexpr auto Ruin_walker_charge_aim = stage_common::Ruin_walker_charge_aim;
constexpr auto Ruin_walker_charge_run = stage_common::Ruin_walker_charge_run;
constexpr auto Ruin_walker_charge_start = stage_common::Ruin_walker_charge_start;
constexpr auto Ruin_walker_chase = stage_common::Ruin_walker_chase;
constexpr auto Ruin_walker_die = stage_common::Ruin_walker_die;
constexpr auto Ruin_walker_dormant = stage_common::Ruin_walker_dormant;
constexpr auto Ruin_walker_flight = stage_common::Ruin_walker_jump_fly;
constexpr auto Ruin_walker_frame = stage_common::Ruin_walker_frame;
constexpr auto Ruin_walker_init = stage_common::Ruin_walker_init;
// Only the start of the jump. Flight and landing have their own aliases, and the three together
// match the twelve bytes of the airborne's table at 0x80118500.
constexpr auto Ruin_walker_jump = stage_common::Ruin_walker_jump_start;
constexpr auto Ruin_walker_knockback = stage_common::Ruin_walker_knockback;
constexpr auto Ruin_walker_land = stage_common::Ruin_walker_jump_land;
constexpr auto Ruin_walker_main = stage_common::Ruin_walker_main;
constexpr auto Ruin_walker_patrol = stage_common::Ruin_walker_patrol;
constexpr auto Ruin_walker_patrol_walk = stage_common::Ruin_walker_walk;
// Not the library's Ruin_walker_pause, which is called Ruin_walker_wait_walk here. This one is the
// wait that goes with Ruin_walker_side_pick, the library's look_start.
constexpr auto Ruin_walker_pause = stage_common::Ruin_walker_look_wait;
constexpr auto Ruin_walker_quarter_turn = stage_common::Ruin_walker_quarter_turn;
// The library calls the whole retreat group withdraw. Its five steps are look, turn, run_start,
// run and turn_to, and the table at 0x8011850C has 20 bytes, or five addresses, before the
// shield's collision record at 0x80118520.
constexpr auto Ruin_walker_retreat = stage_common::Ruin_walker_withdraw;
constexpr auto Ruin_walker_retreat_look = stage_common::Ruin_walker_withdraw_start;
constexpr auto Ruin_walker_retreat_run = stage_common::Ruin_walker_withdraw_run;
constexpr auto Ruin_walker_retreat_run_start = stage_common::Ruin_walker_withdraw_go;
constexpr auto Ruin_walker_retreat_turn = stage_common::Ruin_walker_withdraw_turn;
// The library's Ruin_walker_withdraw_return, a different body from Ruin_walker_turn_to, which the
// patrol uses.
constexpr auto Ruin_walker_retreat_turn_to = stage_common::Ruin_walker_withdraw_return;
constexpr auto Ruin_walker_side_pick = stage_common::Ruin_walker_look_start;
constexpr auto Ruin_walker_step = stage_common::Ruin_walker_step;
constexpr auto Ruin_walker_strike_aim = stage_common::Ruin_walker_strike_aim;
constexpr auto Ruin_walker_strike_end = stage_common::Ruin_walker_strike_end;
constexpr auto Ruin_walker_strike_reach = stage_common::Ruin_walker_strike_extend;
constexpr auto Ruin_walker_strike_retract = stage_common::Ruin_walker_strike_retract;
constexpr auto Ruin_walker_strike_wait = stage_common::Ruin_walker_strike_wind;
// The library names this body for its windup and the next one, the swipe, for its lunge. Both are
// plain rows without tables.
constexpr auto Ruin_walker_sweep = stage_common::Ruin_walker_windup;
constexpr auto Ruin_walker_swipe = stage_common::Ruin_walker_lunge;
// The name is general, but the row sits in the charge group, between the run and the closing wait.
constexpr auto Ruin_walker_turn_back = stage_common::Ruin_walker_turn_back;
constexpr auto Ruin_walker_turn_to = stage_common::Ruin_walker_turn_to;
// The library has this as Ruin_walker_charge_wait and it is the last of the charge's five steps,
// so it is not one of the patrol's waits in spite of its name here.
constexpr auto Ruin_walker_wait_patrol = stage_common::Ruin_walker_charge_wait;
constexpr auto Ruin_walker_wait_walk = stage_common::Ruin_walker_pause;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

// Box rows come first, up to 0x8010C64C, then the walker's from 0x8010C764. The record passed
// decides what a body can reach: Ruin_walker_frame gets only the mode table in kRuinWalker, while
// init, main, patrol, charge, airborne and retreat get kRuinWalkerFamily with the collision record
// and the lower tables. Control narrows from mode (+8) to behaviour (+9) to sub-state (+10), and
// the rows follow that nesting, a behaviour with a sub-state table standing just before its steps.
// Keep a row's address, body and record together when moving it.
PORT_GAME_FILE(ruin_walker_box_copies,
    PORT_LIB_FN(0x8010B9F0, Ruin_box_init, kBox),
    PORT_LIB_FN(0x8010BB8C, Ruin_chest_main, kBox),
    PORT_LIB_FN(0x8010BFC4, Ruin_box_gun_main, kBoxGun),
    PORT_LIB_FN(0x8010C0DC, Ruin_box_msg_run, kBox),
    PORT_FN(0x8010C23C, Ruin_box_gun_wait),
    PORT_FN(0x8010C2AC, Ruin_box_gun_fire),
    PORT_FN(0x8010C388, Ruin_box_gun_break),
    PORT_FN(0x8010C400, Obj_free960),
    PORT_FN(0x8010C420, Ruin_box_has_item),
    PORT_FN(0x8010C46C, Ruin_box_player_at),
    PORT_FN(0x8010C504, Ruin_box_gun_damage),
    PORT_FN(0x8010C56C, Ruin_box_offset),
    PORT_FN(0x8010C64C, Ruin_box_gun_shot),
    PORT_LIB_FN(0x8010C764, Ruin_walker_frame, kRuinWalker),
    PORT_LIB_FN(0x8010C93C, Ruin_walker_init, kRuinWalkerFamily),
    PORT_LIB_FN(0x8010CAD4, Ruin_walker_main, kRuinWalkerFamily),
    PORT_FN(0x8010D3E8, Obj_free960),
    PORT_FN(0x8010D408, Ruin_walker_dormant),
    PORT_LIB_FN(0x8010D4C4, Ruin_walker_patrol, kRuinWalkerFamily),
    PORT_FN(0x8010D5B0, Ruin_walker_patrol_walk),
    PORT_FN(0x8010D718, Ruin_walker_quarter_turn),
    PORT_FN(0x8010D7A0, Ruin_walker_wait_walk),
    PORT_FN(0x8010D804, Ruin_walker_side_pick),
    PORT_FN(0x8010D85C, Ruin_walker_pause),
    PORT_FN(0x8010D88C, Ruin_walker_turn_to),
    PORT_FN(0x8010D928, Ruin_walker_chase),
    PORT_LIB_FN(0x8010DA34, Ruin_walker_charge, kRuinWalkerFamily),
    PORT_FN(0x8010DB44, Ruin_walker_charge_start),
    PORT_FN(0x8010DB94, Ruin_walker_charge_aim),
    PORT_FN(0x8010DC5C, Ruin_walker_charge_run),
    PORT_FN(0x8010DDCC, Ruin_walker_turn_back),
    PORT_FN(0x8010DEC0, Ruin_walker_wait_patrol),
    PORT_FN(0x8010DEF4, Ruin_walker_swipe),
    PORT_LIB_FN(0x8010E048, Obj_substate_dispatch, kStrikeSteps),
    PORT_FN(0x8010E084, Ruin_walker_strike_aim),
    PORT_FN(0x8010E12C, Ruin_walker_strike_wait),
    PORT_FN(0x8010E148, Ruin_walker_strike_reach),
    PORT_FN(0x8010E170, Ruin_walker_strike_retract),
    PORT_FN(0x8010E1A8, Ruin_walker_strike_end),
    PORT_FN(0x8010E244, Ruin_walker_appear_start),
    PORT_FN(0x8010E30C, Ruin_walker_appear_turn),
    PORT_FN(0x8010E3F8, Ruin_walker_sweep),
    PORT_LIB_FN(0x8010E504, Ruin_walker_airborne, kRuinWalkerFamily),
    PORT_FN(0x8010E6E8, Ruin_walker_jump),
    PORT_FN(0x8010E730, Ruin_walker_flight),
    PORT_FN(0x8010E7CC, Ruin_walker_land),
    PORT_FN(0x8010E83C, Ruin_walker_knockback),
    PORT_FN(0x8010EB10, Ruin_walker_die),
    PORT_LIB_FN(0x8010EB98, Ruin_walker_retreat, kRuinWalkerFamily),
    PORT_FN(0x8010EC98, Ruin_walker_retreat_look),
    PORT_FN(0x8010ED4C, Ruin_walker_retreat_turn),
    PORT_FN(0x8010ED8C, Ruin_walker_retreat_run_start),
    PORT_FN(0x8010EDF4, Ruin_walker_retreat_run),
    PORT_FN(0x8010EEAC, Ruin_walker_retreat_turn_to),
    PORT_FN(0x8010EF4C, Ruin_walker_step))

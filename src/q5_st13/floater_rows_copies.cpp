// q5_st13's floater: its state dispatcher, its behaviours and sub-states, its
// death and release; and the two dispatchers that follow it.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/floater.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

// Mode, collision, behaviour, bob and timer tables, and the per-frame
// routine the action pick runs.
constexpr stage_common::floater_tables kFloater{0x801175AC, 0x801175B8, 0x801175C4,
                                                0x801175E0, 0x80117620, 0x801038A0};
// Takes the mode table's address from kFloater instead of repeating the number, so the dispatcher
// row below and the rows given kFloater cannot end up on different mode tables.
constexpr stage_common::state_table kFloaterModes{kFloater.modes};
// The next works' routines by variant (+3) and by state (+8).
constexpr stage_common::state_table kKinds{0x80117660};
// Starts four bytes after kKinds (0x80117664 against 0x80117660), which leaves the variant table
// room for a single 32-bit address.
constexpr stage_common::state_table kStates{0x80117664};

// Several of these aliases keep the library's own name, so stage_common is spelled out here. A
// using-directive for it beside the q5_st13 one would make names such as Floater_hit ambiguous in
// the row list.
constexpr auto Obj_state_dispatch = stage_common::Obj_state_dispatch;
constexpr auto Floater_touch_check = stage_common::Floater_notice_check;
constexpr auto Floater_hit = stage_common::Floater_hit;
constexpr auto Floater_ground = stage_common::Floater_ground;
constexpr auto Floater_attack = stage_common::Floater_attack;
constexpr auto Floater_pitch_in = stage_common::Floater_pitch_in;
constexpr auto Floater_wander = stage_common::Floater_wander;
constexpr auto Floater_contact = stage_common::Floater_contact;
constexpr auto Floater_wall = stage_common::Floater_wall;
constexpr auto Floater_bounce = stage_common::Floater_bounce;
constexpr auto Floater_turn_back = stage_common::Floater_turn_back;
// The library body is Floater_rest; the row list knows it only by the stage's name.
constexpr auto Floater_pause = stage_common::Floater_rest;
constexpr auto Floater_face = stage_common::Floater_face;
constexpr auto Floater_chase = stage_common::Floater_chase;
constexpr auto Floater_air_a = stage_common::Floater_air_a;
constexpr auto Floater_air_b = stage_common::Floater_air_b;
// Bound to the library's Floater_struck, so a change to that body changes what this stage lists as
// the death.
constexpr auto Floater_die = stage_common::Floater_struck;
constexpr auto Obj_free268 = stage_common::Obj_work268_release;
constexpr auto Obj_state3_dispatch = stage_common::Obj_state3_dispatch;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

// PORT_LIB_FN rows hand the body its tables, PORT_FN rows have none to hand over.
// Obj_state_dispatch is listed twice and only the table tells the copies apart: 0x801037B8 works
// on kFloaterModes, 0x80104B2C on kStates.
PORT_GAME_FILE(floater_rows_copies,
    PORT_LIB_FN(0x801037B8, Obj_state_dispatch, kFloaterModes),
    PORT_FN(0x80103AFC, Floater_touch_check),
    PORT_FN(0x80103B44, Floater_hit),
    PORT_FN(0x80103C20, Floater_ground),
    PORT_FN(0x80103D2C, Floater_attack),
    PORT_FN(0x80103DF4, Floater_pitch_in),
    PORT_LIB_FN(0x80103E30, Floater_wander, kFloater),
    PORT_FN(0x80103EFC, Floater_contact),
    PORT_FN(0x80103F4C, Floater_wall),
    PORT_FN(0x80103FAC, Floater_bounce),
    PORT_LIB_FN(0x8010405C, Floater_turn_back, kFloater),
    PORT_LIB_FN(0x80104104, Floater_pause, kFloater),
    PORT_FN(0x801041CC, Floater_face),
    PORT_FN(0x80104240, Floater_chase),
    PORT_FN(0x801043A8, Floater_air_a),
    PORT_FN(0x80104470, Floater_air_b),
    PORT_FN(0x801044F8, Floater_die),
    PORT_FN(0x801045F8, Obj_free268),
    PORT_LIB_FN(0x80104AF0, Obj_state3_dispatch, kKinds),
    PORT_LIB_FN(0x80104B2C, Obj_state_dispatch, kStates))

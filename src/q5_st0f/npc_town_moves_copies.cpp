// q5_st0f's copies of the stage library's town people's moving behaviours
// and their step dispatchers.
#include "src/stage_common/town/npc_town_moves.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st0f {
namespace {

using namespace stage_common;

// This is the same address that the townspeople's set-up and frame tables name for walk speeds, so
// the two must stay equal.
constexpr uint32_t kWalkSpeeds = 0x80105E40;
// The address of the routine registered as Npc_player_near in npc_town_members_copies. The moves
// take it as a number, so that row and this constant have to agree.
constexpr uint32_t kPlayerNear = 0x801038DC;

// The step tables of idle, pacing, shuttle and wander.
constexpr state_table kIdleSteps{0x80105EEC};
// The next table, the pacing choices at 0x80105F68, starts 44 bytes on. That is room for eleven
// 32-bit entries, as many as the pacing steps registered below.
constexpr state_table kPaceSteps{0x80105F3C};
// Seven 32-bit entries fit before the shuttle choices at 0x80105FF4, matching the seven shuttle
// steps below.
constexpr state_table kShuttleSteps{0x80105FD8};
// The 28 bytes up to the wander choices at 0x80106050 again match seven registered steps.
constexpr state_table kWanderSteps{0x80106034};
// The idle wait times.
constexpr npc_idle_tables kIdle{0x80105EFC};
// Pacing: choices, frames walking on, standing, after a turn back.
constexpr npc_walk_tables kPace{kWalkSpeeds, kPlayerNear, 0x80105F68, 0x80105FA8, 0x80105FB8,
                                0x80105FC8};
// Shuttle: choices, frames going on, standing, turn rates of a turn about.
constexpr npc_walk_tables kShuttle{kWalkSpeeds, kPlayerNear, 0x80105FF4, 0x80106004, 0x80106014,
                                   0x80106024};
// Wander: choices, walk or run, frames.
constexpr npc_walk_tables kWander{kWalkSpeeds, kPlayerNear, 0x80106050, 0x80106070, 0x80106090, 0};

// The stage's names for the library routines it carries.
constexpr auto Npc_town_idle_end = Npc_town_idle_gesture;
constexpr auto Npc_town_anim_end_reset = Npc_town_idle_gesture_end;
constexpr auto Npc_town_walk_start = Npc_town_pace_start;
constexpr auto Npc_town_walk_pick = Npc_town_pace_decide;
constexpr auto Npc_town_walk_step = Npc_town_pace_walk;
// One routine serves three rows, at 0x801017CC, 0x801020BC and 0x80102678, one each for pacing,
// shuttle and wander. Changing it changes the standing wait of all three.
constexpr auto Npc_town_wait_timer = Npc_town_wait;
constexpr auto Npc_town_walk_turn = Npc_town_pace_turn_back;
constexpr auto Npc_town_turn_then_wait = Npc_town_pace_turn_look;
constexpr auto Npc_town_pause_timer = Npc_town_pace_look_wait;
constexpr auto Npc_town_pause_end = Npc_town_pace_look_end;
constexpr auto Npc_town_turn_home = Npc_town_pace_turn_leg;
// The pacing and shuttle forms of this check are registered with their walk tables, while the
// wander form, Npc_town_reverse, takes none.
constexpr auto Npc_town_look_check = Npc_town_pace_blocked;
constexpr auto Npc_town_anim_end_walk = Npc_town_pace_gesture_end;
// The circuit names stand for the library's shuttle routines, and need kShuttle wherever a row
// passes a table.
constexpr auto Npc_town_circuit_start = Npc_town_shuttle_start;
constexpr auto Npc_town_circuit_pick = Npc_town_shuttle_decide;
constexpr auto Npc_town_circuit_leg = Npc_town_shuttle_walk;
constexpr auto Npc_town_circuit_arc = Npc_town_shuttle_uturn;
constexpr auto Npc_town_circuit_turn = Npc_town_shuttle_turn_about;
constexpr auto Npc_town_circuit_look = Npc_town_shuttle_blocked;
// The area names stand for the library's wander routines, which go with kWander in the same way.
constexpr auto Npc_town_area_start = Npc_town_wander_start;
constexpr auto Npc_town_area_pick = Npc_town_wander_decide;
constexpr auto Npc_town_area_step = Npc_town_wander_walk;
constexpr auto Npc_town_area_circle = Npc_town_wander_circle;
constexpr auto Npc_town_turn_to_target = Npc_town_wander_turn;
constexpr auto Npc_town_reverse = Npc_town_wander_blocked;

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

// Each behaviour's rows open with Obj_substate_dispatch2, registered four times and told apart
// only by its step table. A PORT_LIB_FN row binds the table its routine reads, so a pacing routine
// given kShuttle would run with the shuttle's choices and times. Rows stay in address order.
PORT_GAME_FILE(npc_town_moves_copies,
    PORT_LIB_FN(0x8010134C, Obj_substate_dispatch2, kIdleSteps),
    PORT_LIB_FN(0x80101388, Npc_town_idle_start, kIdle),
    PORT_FN(0x801013F8, Npc_town_idle_wait),
    PORT_FN(0x8010146C, Npc_town_idle_end),
    PORT_FN(0x801014D4, Npc_town_anim_end_reset),
    PORT_LIB_FN(0x801014F0, Obj_substate_dispatch2, kPaceSteps),
    PORT_LIB_FN(0x8010152C, Npc_town_walk_start, kPace),
    PORT_LIB_FN(0x80101584, Npc_town_walk_pick, kPace),
    PORT_LIB_FN(0x801016E8, Npc_town_walk_step, kPace),
    PORT_FN(0x801017CC, Npc_town_wait_timer),
    PORT_FN(0x801017F4, Npc_town_walk_turn),
    PORT_FN(0x80101870, Npc_town_turn_then_wait),
    PORT_FN(0x801018EC, Npc_town_pause_timer),
    PORT_FN(0x80101950, Npc_town_pause_end),
    PORT_FN(0x80101A38, Npc_town_turn_home),
    PORT_LIB_FN(0x80101AF4, Npc_town_look_check, kPace),
    PORT_FN(0x80101B98, Npc_town_anim_end_walk),
    PORT_LIB_FN(0x80101BDC, Obj_substate_dispatch2, kShuttleSteps),
    PORT_FN(0x80101C18, Npc_town_circuit_start),
    PORT_LIB_FN(0x80101C4C, Npc_town_circuit_pick, kShuttle),
    PORT_LIB_FN(0x80101DB8, Npc_town_circuit_leg, kShuttle),
    PORT_LIB_FN(0x80101F8C, Npc_town_circuit_arc, kShuttle),
    PORT_FN(0x801020BC, Npc_town_wait_timer),
    PORT_FN(0x801020E4, Npc_town_circuit_turn),
    PORT_LIB_FN(0x8010218C, Npc_town_circuit_look, kShuttle),
    PORT_LIB_FN(0x80102218, Obj_substate_dispatch2, kWanderSteps),
    PORT_LIB_FN(0x80102254, Npc_town_area_start, kWander),
    PORT_LIB_FN(0x801022B0, Npc_town_area_pick, kWander),
    PORT_LIB_FN(0x801024D8, Npc_town_area_step, kWander),
    PORT_FN(0x80102678, Npc_town_wait_timer),
    PORT_LIB_FN(0x801026A0, Npc_town_area_circle, kWander),
    PORT_FN(0x80102748, Npc_town_turn_to_target),
    PORT_FN(0x801027AC, Npc_town_reverse))

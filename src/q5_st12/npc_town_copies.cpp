// q5_st12's copy of the stage library's townspeople: their set-up and
// frame, the stand-and-gesture, line, route and area behaviours' step
// tables and steps, the talk check and the speed.
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/npc_town.h"
#include "src/stage_common/town/npc_town_moves.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

constexpr uint32_t kWalkSpeeds = 0x801090C4;
constexpr uint32_t kPlayerNear = 0x80104470;

// The shadow words by kind, the walk speeds, the set's record, the
// behaviour table and the overlay's player nearness test.
constexpr npc_town_tables kPeople{0x80108BE4, kWalkSpeeds, 0x80109134, 0x8010914C, kPlayerNear};
// The class states; the step tables of the four moving behaviours.
constexpr state_table kStates{0x80109140};
constexpr state_table kIdleSteps{0x80109170};
constexpr state_table kLineSteps{0x801091C0};
constexpr state_table kRouteSteps{0x8010925C};
constexpr state_table kAreaSteps{0x801092B8};
// The idle waits.
constexpr npc_idle_tables kIdle{0x80109180};
// Line: choices, frames walking on, standing, after a turn.
constexpr npc_walk_tables kLine{kWalkSpeeds, kPlayerNear, 0x801091EC, 0x8010922C, 0x8010923C,
                                0x8010924C};
// Route: choices, frames going on, standing, turn rates.
constexpr npc_walk_tables kRoute{kWalkSpeeds, 0, 0x80109278, 0x80109288, 0x80109298, 0x801092A8};
// The steps bound here that read no random table.
constexpr npc_walk_tables kNear{kWalkSpeeds, kPlayerNear, 0, 0, 0, 0};

// This stage's names for the library routines it carries.
constexpr auto Npc_town_idle_pick = Npc_town_idle_start;
constexpr auto Npc_town_gesture_start = Npc_town_idle_wait;
constexpr auto Npc_town_gesture_wait = Npc_town_idle_gesture;
constexpr auto Npc_town_gesture_end = Npc_town_idle_gesture_end;
constexpr auto Npc_town_line_setup = Npc_town_pace_start;
constexpr auto Npc_town_line_pick = Npc_town_pace_decide;
constexpr auto Npc_town_line_walk = Npc_town_pace_walk;
constexpr auto Npc_town_wait_pick = Npc_town_wait;
constexpr auto Npc_town_line_turn = Npc_town_pace_turn_back;
constexpr auto Npc_town_turn_wait = Npc_town_pace_turn_look;
constexpr auto Npc_town_wait_gesture = Npc_town_pace_look_wait;
constexpr auto Npc_town_gesture_turn = Npc_town_pace_look_end;
constexpr auto Npc_town_turn_home = Npc_town_pace_turn_leg;
constexpr auto Npc_town_blocked_wait = Npc_town_pace_blocked;
constexpr auto Npc_town_anim_end_turn = Npc_town_pace_gesture_end;
constexpr auto Npc_town_route_setup = Npc_town_shuttle_start;
constexpr auto Npc_town_route_pick = Npc_town_shuttle_decide2;
constexpr auto Npc_town_route_walk = Npc_town_shuttle_walk;
constexpr auto Npc_town_route_arc = Npc_town_shuttle_uturn;
constexpr auto Npc_town_route_turn = Npc_town_shuttle_turn_about;
constexpr auto Npc_town_route_blocked = Npc_town_shuttle_blocked;
constexpr auto Npc_town_area_setup = Npc_town_wander_start;
constexpr auto Npc_town_area_walk = Npc_town_wander_walk;
constexpr auto Npc_town_area_circle = Npc_town_wander_circle;
constexpr auto Npc_town_area_turn = Npc_town_wander_turn;
constexpr auto Npc_town_area_turn_back = Npc_town_wander_blocked;
constexpr auto Npc_town_speed_get = Npc_town_class_speed;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(npc_town_copies,
    PORT_LIB_FN(0x80101B08, Obj_state_dispatch2, kStates),
    PORT_LIB_FN(0x80101B44, Npc_town_init, kPeople),
    PORT_LIB_FN(0x80101D04, Npc_town_main, kPeople),
    PORT_LIB_FN(0x80101EE0, Obj_substate_dispatch2, kIdleSteps),
    PORT_LIB_FN(0x80101F1C, Npc_town_idle_pick, kIdle),
    PORT_FN(0x80101F8C, Npc_town_gesture_start),
    PORT_FN(0x80102000, Npc_town_gesture_wait),
    PORT_FN(0x80102068, Npc_town_gesture_end),
    PORT_LIB_FN(0x80102084, Obj_substate_dispatch2, kLineSteps),
    PORT_LIB_FN(0x801020C0, Npc_town_line_setup, kLine),
    PORT_LIB_FN(0x80102118, Npc_town_line_pick, kLine),
    PORT_LIB_FN(0x8010227C, Npc_town_line_walk, kLine),
    PORT_FN(0x80102360, Npc_town_wait_pick),
    PORT_FN(0x80102388, Npc_town_line_turn),
    PORT_FN(0x80102404, Npc_town_turn_wait),
    PORT_FN(0x80102480, Npc_town_wait_gesture),
    PORT_FN(0x801024E4, Npc_town_gesture_turn),
    PORT_FN(0x801025CC, Npc_town_turn_home),
    PORT_LIB_FN(0x80102688, Npc_town_blocked_wait, kLine),
    PORT_FN(0x8010272C, Npc_town_anim_end_turn),
    PORT_LIB_FN(0x80102770, Obj_substate_dispatch2, kRouteSteps),
    PORT_FN(0x801027AC, Npc_town_route_setup),
    PORT_LIB_FN(0x801027E0, Npc_town_route_pick, kRoute),
    PORT_LIB_FN(0x8010294C, Npc_town_route_walk, kNear),
    PORT_LIB_FN(0x80102B20, Npc_town_route_arc, kNear),
    PORT_FN(0x80102C50, Npc_town_wait_pick),
    PORT_FN(0x80102C78, Npc_town_route_turn),
    PORT_LIB_FN(0x80102D20, Npc_town_route_blocked, kNear),
    PORT_LIB_FN(0x80102DAC, Obj_substate_dispatch2, kAreaSteps),
    PORT_LIB_FN(0x80102DE8, Npc_town_area_setup, kNear),
    PORT_LIB_FN(0x8010306C, Npc_town_area_walk, kNear),
    PORT_FN(0x8010320C, Npc_town_wait_pick),
    PORT_LIB_FN(0x80103234, Npc_town_area_circle, kNear),
    PORT_FN(0x801032DC, Npc_town_area_turn),
    PORT_FN(0x80103340, Npc_town_area_turn_back),
    PORT_FN(0x80103630, Npc_town_facing_substate),
    PORT_FN(0x801042C8, Npc_town_talk_check),
    PORT_LIB_FN(0x80104420, Npc_town_speed_get, kPeople))


// q5_st0c's copies of the walking families: the roamers (walking, taking
// off, circling, the talking and flying-off forms) and the route actor
// (its route of 14 waypoints, stops, dash and parked form).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/roamer.h"
#include "src/stage_common/field/route_actor.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/walkers.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The roamers' collision record and the talking form's talk point.
constexpr roamer_tables kRoamer{0x8010D65C, {0x801129B0}};
constexpr talk_point kRoamerTalkPoint{0x801129B0};
// The flying-off roamer's states by +8.
constexpr state_table kFlyoffStates{0x8010D654};
// The route actor's forms by subtype +3.
constexpr state_table kRouteForms{0x8010D6FC};
// The travelling form's modes, the run's behaviours, the 14 waypoints, the
// three hint messages, the collision record and the examine box; the parked
// form's frame reads its own mode table.
constexpr route_actor_tables kRoute{0x8010D704, 0x8010D714, 0x8010D738,
                                    0x8010D7A8, 0x8010D7AC, 0x8010D7B8};
constexpr route_actor_tables kRouteParked{0x8010D728, 0x8010D714, 0x8010D738,
                                          0x8010D7A8, 0x8010D7AC, 0x8010D7B8, 0x20000008};

// The forest's names of the library routines.
constexpr auto Roamer_part_c_set = Roamer_show_part3;
constexpr auto Roamer_part_pair_set = Roamer_show_parts12;
constexpr auto Roamer_fall_step = Roamer_tip_over;
constexpr auto Roamer_flyoff_init = Roamer_flight_start;
constexpr auto Roamer_flyoff_step = Roamer_rise_away;
constexpr auto Route_model_main = Route_actor_frame;
constexpr auto Route_model_main2 = Route_actor_frame;
constexpr auto Route_actor_drive = Route_actor_leg;
constexpr auto Route_parked_init = Route_actor_parked_init;
constexpr auto Route_parked_board = Route_actor_board_check;
constexpr auto Route_parked_talk = Route_actor_talk;

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(walker_copies,
    PORT_LIB_FN(0x80105794, Roamer_init, kRoamer),
    PORT_LIB_FN(0x80105868, Roamer_main, kRoamer),
    PORT_LIB_FN(0x80105CA8, Roamer_talker_main, kRoamer),
    PORT_FN(0x80105E10, Npc_turn_step_set),
    PORT_FN(0x80105E98, Roamer_watch_player),
    PORT_FN(0x80105F60, Roamer_part_c_set),
    PORT_FN(0x80105F80, Roamer_part_pair_set),
    PORT_LIB_FN(0x80105FA8, Npc_talk_face_start, kRoamerTalkPoint),
    PORT_FN(0x801060D8, Roamer_rand_turn),
    PORT_FN(0x8010614C, Npc_move_or_vanish),
    PORT_FN(0x801061BC, Roamer_fall_step),
    PORT_LIB_FN(0x80106220, Obj_state_main_savepos, kFlyoffStates),
    PORT_LIB_FN(0x801062BC, Roamer_flyoff_init, kRoamer),
    PORT_FN(0x80106350, Roamer_flyoff_step),
    PORT_LIB_FN(0x801091E4, Obj_state3_dispatch, kRouteForms),
    PORT_LIB_FN(0x80109220, Route_model_main, kRoute),
    PORT_LIB_FN(0x80109368, Route_actor_init, kRoute),
    PORT_LIB_FN(0x80109480, Route_actor_main, kRoute),
    PORT_FN(0x80109648, Obj_work268_release),
    PORT_FN(0x80109668, Route_actor_exit),
    PORT_LIB_FN(0x8010979C, Route_actor_aim_waypoint, kRoute),
    PORT_LIB_FN(0x80109814, Route_actor_drive, kRoute),
    PORT_LIB_FN(0x80109974, Route_actor_turn, kRoute),
    PORT_LIB_FN(0x80109B1C, Route_actor_run, kRoute),
    PORT_LIB_FN(0x80109F28, Route_actor_reverse, kRoute),
    PORT_FN(0x8010A0B4, Route_actor_link_mask),
    PORT_LIB_FN(0x8010A15C, Route_model_main2, kRouteParked),
    PORT_LIB_FN(0x8010A2A4, Route_parked_init, kRoute),
    PORT_FN(0x8010A35C, Route_parked_board),
    PORT_FN(0x8010A4B4, Route_parked_talk),
    PORT_FN(0x8010A570, Obj_work268_release))

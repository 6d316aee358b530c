// q5_st08's route actor: its subtype dispatcher, its frame routine
// (travelling and parked), the route run, the exit to stage 03, the talk
// points and the release routines, on stage 08's tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/route_actor.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The travelling form's modes, the run's behaviours, the 14 waypoints, the
// three alert messages, the animation table and the examine box; the parked
// form's frame reads its own mode table and marks its draw entry
// 0x20000008.
constexpr route_actor_tables kRoute{0x80114000, 0x80114010, 0x80114034,
                                    0x801140A4, 0x801140A8, 0x801140B4};
constexpr route_actor_tables kRouteParked{0x80114024, 0x80114010, 0x80114034, 0x801140A4,
                                          0x801140A8, 0x801140B4, 0x20000008};
constexpr state_table kRouteSubtypes{0x80113FF8};

// The routines under the names this stage's tables give them.
constexpr auto Route_actor_frame2 = Route_actor_frame;
constexpr auto Route_actor_leg_run = Route_actor_leg;
constexpr auto Route_actor_approach = Route_actor_reverse;
constexpr auto Stage_exit_to_03_01 = Route_actor_exit;
constexpr auto Talk_point_init = Route_actor_parked_init;
constexpr auto Talk_point_facing = Route_actor_board_check;
constexpr auto Talk_point_message = Route_actor_talk;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(route_actor_copies,
    PORT_LIB_FN(0x8010A910, Obj_state3_dispatch, kRouteSubtypes),
    PORT_LIB_FN(0x8010A94C, Route_actor_frame, kRoute),
    PORT_LIB_FN(0x8010AA94, Route_actor_init, kRoute),
    PORT_LIB_FN(0x8010ABAC, Route_actor_main, kRoute),
    PORT_FN(0x8010AD74, Obj_work268_release),
    PORT_FN(0x8010AD94, Stage_exit_to_03_01),
    PORT_LIB_FN(0x8010AEC8, Route_actor_aim_waypoint, kRoute),
    PORT_LIB_FN(0x8010AF40, Route_actor_leg_run, kRoute),
    PORT_LIB_FN(0x8010B0A0, Route_actor_turn, kRoute),
    PORT_LIB_FN(0x8010B248, Route_actor_run, kRoute),
    PORT_LIB_FN(0x8010B654, Route_actor_approach, kRoute),
    PORT_FN(0x8010B7E0, Route_actor_link_mask),
    PORT_LIB_FN(0x8010B888, Route_actor_frame2, kRouteParked),
    PORT_LIB_FN(0x8010B9D0, Talk_point_init, kRoute),
    PORT_FN(0x8010BA88, Talk_point_facing),
    PORT_FN(0x8010BBE0, Talk_point_message),
    PORT_FN(0x8010BC9C, Obj_work268_release))

// q5_st03's copies of the route actor: its frame routine (travelling and
// parked), the route run, the exit and the parked form.
#include "src/stage_common/field/route_actor.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The travelling form's modes, the run's behaviours, the 14 waypoints, the
// three hint messages, the collision record and the examine box; the parked
// form's frame reads its own mode table and marks its draw entry 0x20000008.
constexpr route_actor_tables kRoute{0x80117354, 0x80117364, 0x80117388,
                                    0x801173F8, 0x801173FC, 0x80117408};
constexpr route_actor_tables kRouteParked{0x80117378, 0x80117364, 0x80117388,
                                          0x801173F8, 0x801173FC, 0x80117408, 0x20000008};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(route_actor_copies,
    PORT_LIB_FN(0x80110C28, Route_actor_frame, kRoute),
    PORT_LIB_FN(0x80110D70, Route_actor_init, kRoute),
    PORT_LIB_FN(0x80110E88, Route_actor_main, kRoute),
    PORT_FN(0x80111070, Route_actor_exit),
    PORT_LIB_FN(0x801111A4, Route_actor_aim_waypoint, kRoute),
    PORT_LIB_FN(0x8011121C, Route_actor_leg, kRoute),
    PORT_LIB_FN(0x8011137C, Route_actor_turn, kRoute),
    PORT_LIB_FN(0x80111524, Route_actor_run, kRoute),
    PORT_LIB_FN(0x80111930, Route_actor_reverse, kRoute),
    PORT_FN(0x80111ABC, Route_actor_link_mask),
    PORT_LIB_FN(0x80111B64, Route_actor_frame, kRouteParked),
    PORT_LIB_FN(0x80111CAC, Route_actor_parked_init, kRoute),
    PORT_FN(0x80111D64, Route_actor_board_check),
    PORT_FN(0x80111EBC, Route_actor_talk))

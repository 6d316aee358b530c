// q5_st05's copies of the route actor: the class routine by subtype, its
// frame routine (travelling, and the model's with its own draw flags), the
// route run, the exit to stage 03, the model's set-up and talk, and the
// two releases.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/route_actor.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The family's routines under the names the streets' catalogue gives them.
constexpr auto Route_model_main = Route_actor_frame;
constexpr auto Route_actor_move = Route_actor_leg;
constexpr auto Route_actor_last_leg = Route_actor_reverse;
constexpr auto Route_exit_to_03 = Route_actor_exit;
constexpr auto Route_model_init = Route_actor_parked_init;
constexpr auto Route_model_talk_check = Route_actor_board_check;
constexpr auto Route_model_talk = Route_actor_talk;

// The class routine's table by subtype (+3).
constexpr state_table kRouteKinds{0x801321B4};
// The travelling form's modes, the run's behaviours, the waypoints, the
// hint messages, the collision record and the examine box; the model's frame
// reads its own mode table and marks its draw entry 0x20000008.
constexpr route_actor_tables kRoute{0x801321BC, 0x801321CC, 0x801321F0,
                                    0x80132260, 0x80132264, 0x80132270};
constexpr route_actor_tables kRouteModel{0x801321E0, 0x801321CC, 0x801321F0, 0x80132260,
                                         0x80132264, 0x80132270, 0x20000008};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(route_actor_copies,
    PORT_LIB_FN(0x801230E8, Obj_state3_dispatch, kRouteKinds),
    PORT_LIB_FN(0x80123124, Route_model_main, kRoute),
    PORT_LIB_FN(0x8012326C, Route_actor_init, kRoute),
    PORT_LIB_FN(0x80123384, Route_actor_main, kRoute),
    PORT_FN(0x8012354C, Obj_work268_release),
    PORT_FN(0x8012356C, Route_exit_to_03),
    PORT_LIB_FN(0x801236A0, Route_actor_aim_waypoint, kRoute),
    PORT_LIB_FN(0x80123718, Route_actor_move, kRoute),
    PORT_LIB_FN(0x80123878, Route_actor_turn, kRoute),
    PORT_LIB_FN(0x80123A20, Route_actor_run, kRoute),
    PORT_LIB_FN(0x80123E2C, Route_actor_last_leg, kRoute),
    PORT_FN(0x80123FB8, Route_actor_link_mask),
    PORT_LIB_FN(0x80124060, Route_model_main, kRouteModel),
    PORT_LIB_FN(0x801241A8, Route_model_init, kRoute),
    PORT_FN(0x80124260, Route_model_talk_check),
    PORT_FN(0x801243B8, Route_model_talk),
    PORT_FN(0x80124474, Obj_work268_release))

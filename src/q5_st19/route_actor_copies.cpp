// q5_st19's route actor: its subtype dispatcher, its two frame routines
// (on the route and parked), the route's modes, the exit to stage 03, the
// parked form's prompt and talk and the release routines, on stage 19's
// tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/route_actor.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The frame's states, the modes, the 14 waypoints, the three hit messages,
// the collision size record and +16's talk box; the parked form's frame
// reads its own state table and marks its draw entry 0x20000008.
constexpr route_actor_tables kRoute{0x8011816C, 0x8011817C, 0x801181A0,
                                    0x80118210, 0x80118214, 0x80118220};
constexpr route_actor_tables kRouteParked{0x80118190, 0x8011817C, 0x801181A0, 0x80118210,
                                          0x80118214, 0x80118220, 0x20000008};
// On the route, after it (by +3).
constexpr state_table kRouteSubtypes{0x80118164};

// The routines under the names this stage's catalogue gives them.
constexpr auto Route_actor_frame2 = Route_actor_frame;
constexpr auto Route_actor_drive = Route_actor_leg;
constexpr auto Stage_exit_to_03_01 = Route_actor_exit;
constexpr auto Route_actor_init2 = Route_actor_parked_init;
constexpr auto Route_actor_face_prompt = Route_actor_board_check;
constexpr auto Obj_free_wrapper = Obj_work268_release;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(route_actor_copies,
    PORT_LIB_FN(0x8010AEBC, Obj_state3_dispatch, kRouteSubtypes),
    PORT_LIB_FN(0x8010AEF8, Route_actor_frame, kRoute),
    PORT_LIB_FN(0x8010B040, Route_actor_init, kRoute),
    PORT_LIB_FN(0x8010B158, Route_actor_main, kRoute),
    PORT_FN(0x8010B320, Obj_free_wrapper),
    PORT_FN(0x8010B340, Stage_exit_to_03_01),
    PORT_LIB_FN(0x8010B474, Route_actor_aim_waypoint, kRoute),
    PORT_LIB_FN(0x8010B4EC, Route_actor_drive, kRoute),
    PORT_LIB_FN(0x8010B64C, Route_actor_turn, kRoute),
    PORT_LIB_FN(0x8010B7F4, Route_actor_run, kRoute),
    PORT_LIB_FN(0x8010BC00, Route_actor_reverse, kRoute),
    PORT_FN(0x8010BD8C, Route_actor_link_mask),
    PORT_LIB_FN(0x8010BE34, Route_actor_frame2, kRouteParked),
    PORT_LIB_FN(0x8010BF7C, Route_actor_init2, kRoute),
    PORT_FN(0x8010C034, Route_actor_face_prompt),
    PORT_FN(0x8010C18C, Route_actor_talk),
    PORT_FN(0x8010C248, Obj_free_wrapper))

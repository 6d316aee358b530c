// q5_st12's copy of the stage library's town route actor: the escort that
// walks its waypoints with its linked works, and its hand-over to stage 3.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/route_actor_town.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

constexpr uint32_t kBehaviours = 0x8010940C;
constexpr uint32_t kWaypoints = 0x80109430;
constexpr uint32_t kRemarks = 0x801094A0;
constexpr uint32_t kCollision = 0x801094A4;
constexpr uint32_t kRecord = 0x801094B0;

// The class routines by subtype (+3).
constexpr state_table kKinds{0x801093F4};
// The escort's frame: its state table and contact word; the linked works'
// frame: their own.
constexpr route_actor_town_tables kRoute{0x801093FC, 0x01000008, kBehaviours, kWaypoints,
                                         kRemarks,   kCollision, kRecord};
constexpr route_actor_town_tables kLinked{0x80109420, 0x20000008, kBehaviours, kWaypoints,
                                          kRemarks,   kCollision, kRecord};

// This stage's names for the library routines it carries.
constexpr auto Obj_subtype_dispatch = Obj_state3_dispatch;
constexpr auto Obj_free268 = Obj_work268_release;
constexpr auto Route_actor_town_leave = Route_actor_town_ride;
constexpr auto Route_actor_town_walk = Route_actor_town_drive;
constexpr auto Route_actor_town_walk2 = Route_actor_town_turn;
constexpr auto Route_actor_town_turn_walk = Route_actor_town_reverse;
constexpr auto Route_actor_town_link_init = Route_actor_town_parked_init;
constexpr auto Route_actor_town_link_talk = Route_actor_town_board_check;
constexpr auto Route_actor_town_link_talk2 = Route_actor_town_parked_talk;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(route_actor_town_copies,
    PORT_LIB_FN(0x80106798, Obj_subtype_dispatch, kKinds),
    PORT_LIB_FN(0x801067D4, Route_actor_town_frame, kRoute),
    PORT_LIB_FN(0x8010691C, Route_actor_town_init, kRoute),
    PORT_LIB_FN(0x80106A34, Route_actor_town_main, kRoute),
    PORT_FN(0x80106BFC, Obj_free268),
    PORT_FN(0x80106C1C, Route_actor_town_leave),
    PORT_LIB_FN(0x80106D50, Route_actor_town_aim_waypoint, kRoute),
    PORT_LIB_FN(0x80106DC8, Route_actor_town_walk, kRoute),
    PORT_LIB_FN(0x80106F28, Route_actor_town_walk2, kRoute),
    PORT_LIB_FN(0x801070D0, Route_actor_town_run, kRoute),
    PORT_LIB_FN(0x801074DC, Route_actor_town_turn_walk, kRoute),
    PORT_FN(0x80107668, Route_actor_town_link_mask),
    PORT_LIB_FN(0x80107710, Route_actor_town_frame, kLinked),
    PORT_LIB_FN(0x80107858, Route_actor_town_link_init, kLinked),
    PORT_FN(0x80107910, Route_actor_town_link_talk),
    PORT_FN(0x80107A68, Route_actor_town_link_talk2),
    PORT_FN(0x80107B24, Obj_free268))

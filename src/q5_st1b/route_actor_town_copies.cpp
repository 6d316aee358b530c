// q5_st1b's copy of the stage library's town route actor: the driver that
// runs its waypoints with its linked works and may take the player to stage
// 03, the standing kind that asks the boarding question or talks, and the
// circling object beside them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/route_actor_town.h"
#include "src/stage_common/town/town_props.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

constexpr uint32_t kBehaviours = 0x8010EA74;
constexpr uint32_t kWaypoints = 0x8010EA98;
constexpr uint32_t kFlagMessages = 0x8010EB08;
constexpr uint32_t kCollision = 0x8010EB0C;
constexpr uint32_t kTalkBox = 0x8010EB18;

// The class routines by subtype (+3).
constexpr state_table kKinds{0x8010EA5C};
// The driver's frame: its state table and draw word; the standing kind's:
// their own.
constexpr route_actor_town_tables kRoute{0x8010EA64,    0x01000008, kBehaviours, kWaypoints,
                                         kFlagMessages, kCollision, kTalkBox};
constexpr route_actor_town_tables kStanding{0x8010EA88,    0x20000008, kBehaviours, kWaypoints,
                                            kFlagMessages, kCollision, kTalkBox};
constexpr anim_number kAnim6{6};

// The set's names for the library routines it carries.
constexpr auto Cast_anim_start2_6 = Cast_anim_start2;
constexpr auto Route_actor_town_top = Route_actor_town_frame;
constexpr auto Route_actor_town_exit = Route_actor_town_ride;
constexpr auto Route_actor_town_walk = Route_actor_town_drive;
constexpr auto Route_actor_town_approach = Route_actor_town_reverse;
constexpr auto Route_actor_town_top2 = Route_actor_town_frame;
constexpr auto Route_actor_town_init2 = Route_actor_town_parked_init;
constexpr auto Route_actor_town_board_ask = Route_actor_town_board_check;
constexpr auto Route_actor_town_talk = Route_actor_town_parked_talk;
constexpr auto Circling_actor_main = Orbit_prop_main;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(route_actor_town_copies,
    PORT_LIB_FN(0x80109AC8, Cast_anim_start2_6, kAnim6),
    PORT_LIB_FN(0x80109BF0, Obj_state3_dispatch2, kKinds),
    PORT_LIB_FN(0x80109C2C, Route_actor_town_top, kRoute),
    PORT_LIB_FN(0x80109D74, Route_actor_town_init, kRoute),
    PORT_LIB_FN(0x80109E8C, Route_actor_town_main, kRoute),
    PORT_FN(0x8010A054, Obj_work268_release),
    PORT_FN(0x8010A074, Route_actor_town_exit),
    PORT_LIB_FN(0x8010A1A8, Route_actor_town_aim_waypoint, kRoute),
    PORT_LIB_FN(0x8010A220, Route_actor_town_walk, kRoute),
    PORT_LIB_FN(0x8010A380, Route_actor_town_turn, kRoute),
    PORT_LIB_FN(0x8010A528, Route_actor_town_run, kRoute),
    PORT_LIB_FN(0x8010A934, Route_actor_town_approach, kRoute),
    PORT_FN(0x8010AAC0, Route_actor_town_link_mask),
    PORT_LIB_FN(0x8010AB68, Route_actor_town_top2, kStanding),
    PORT_LIB_FN(0x8010ACB0, Route_actor_town_init2, kStanding),
    PORT_FN(0x8010AD68, Route_actor_town_board_ask),
    PORT_FN(0x8010AEC0, Route_actor_town_talk),
    PORT_FN(0x8010AF7C, Obj_work268_release),
    PORT_FN(0x8010AF9C, Circling_actor_main))

// q5_st06's copy of the stage library's town route actor and its parked
// form.
#include "src/stage_common/town/route_actor_town.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

constexpr uint32_t kBehaviours = 0x8012B860;
constexpr uint32_t kWaypoints = 0x8012B884;
constexpr uint32_t kFlagMessages = 0x8012B8F4;
constexpr uint32_t kAnimations = 0x8012B8F8;
constexpr uint32_t kTalkBox = 0x8012B904;

// The driving actor's frame: its state table and draw word; the parked
// form's frame: its own.
constexpr route_actor_town_tables kRoute{0x8012B850, 0x01000008, kBehaviours, kWaypoints,
                                         kFlagMessages, kAnimations, kTalkBox};
constexpr route_actor_town_tables kParked{0x8012B874, 0x20000008, kBehaviours, kWaypoints,
                                          kFlagMessages, kAnimations, kTalkBox};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(route_actor_town_copies,
    PORT_LIB_FN(0x8011F540, Route_actor_town_frame, kRoute),
    PORT_LIB_FN(0x8011F688, Route_actor_town_init, kRoute),
    PORT_LIB_FN(0x8011F7A0, Route_actor_town_main, kRoute),
    PORT_FN(0x8011F988, Route_actor_town_ride),
    PORT_LIB_FN(0x8011FABC, Route_actor_town_aim_waypoint, kRoute),
    PORT_LIB_FN(0x8011FB34, Route_actor_town_drive, kRoute),
    PORT_LIB_FN(0x8011FC94, Route_actor_town_turn, kRoute),
    PORT_LIB_FN(0x8011FE3C, Route_actor_town_run, kRoute),
    PORT_LIB_FN(0x80120248, Route_actor_town_reverse, kRoute),
    PORT_FN(0x801203D4, Route_actor_town_link_mask),
    PORT_LIB_FN(0x8012047C, Route_actor_town_frame, kParked),
    PORT_LIB_FN(0x801205C4, Route_actor_town_parked_init, kParked),
    PORT_FN(0x8012067C, Route_actor_town_board_check),
    PORT_FN(0x801207D4, Route_actor_town_parked_talk))

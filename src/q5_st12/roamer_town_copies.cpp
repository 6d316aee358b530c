// q5_st12's copy of the stage library's town roamer: the roaming walker,
// the talker, the hopper started in the air and their small steps.
#include "src/stage_common/town/roamer_town.h"
#include "src/stage_common/walkers.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// The subtype routines of the two class routines, the map-collision record
// (word +120) and the talk point the camera looks at.
constexpr roamer_town_tables kRoamer{0x80109378, 0x80109380, 0x80109388, {0x8010E55C}};

// This stage's names for the library routines it carries.
constexpr auto Roamer_town_step = Roamer_town_roam;
constexpr auto Roamer_town_pose3_set = Roamer_town_flight_part;
constexpr auto Roamer_town_pose_set = Roamer_town_ground_parts;
constexpr auto Roamer_town_hop_start = Roamer_town_flight_start;
constexpr auto Npc_hop_fall_step = Roamer_tip_over;
constexpr auto Npc_hop_land_step = Roamer_rise_away;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(roamer_town_copies,
    PORT_LIB_FN(0x80104518, Roamer_town_main, kRoamer),
    PORT_LIB_FN(0x801045E4, Roamer_town_init, kRoamer),
    PORT_LIB_FN(0x801046B8, Roamer_town_step, kRoamer),
    PORT_LIB_FN(0x80104AF8, Roamer_town_talker, kRoamer),
    PORT_FN(0x80104C60, Npc_turn_step_set),
    PORT_FN(0x80104CE8, Roamer_town_watch_player),
    PORT_FN(0x80104DB0, Roamer_town_pose3_set),
    PORT_FN(0x80104DD0, Roamer_town_pose_set),
    PORT_LIB_FN(0x80104DF8, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x80104F28, Roamer_town_rand_turn),
    PORT_FN(0x80104F9C, Npc_move_or_vanish),
    PORT_FN(0x8010500C, Npc_hop_fall_step),
    PORT_LIB_FN(0x80105070, Roamer_town_main2, kRoamer),
    PORT_LIB_FN(0x8010510C, Roamer_town_hop_start, kRoamer),
    PORT_FN(0x801051A0, Npc_hop_land_step))

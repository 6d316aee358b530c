// q5_st1b's copy of the stage library's town roamer: the roaming walker,
// the talker, the flying form and their small steps.
#include "src/stage_common/town/roamer_town.h"
#include "src/stage_common/walkers.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The subtype routines, the flying form's state routines, the
// map-collision record (word +120) and the talk point the camera looks at.
constexpr roamer_town_tables kRoamer{0x8010E700, 0x8010E708, 0x8010E710, {0x80113E64}};

// The set's names for the library routines it carries.
constexpr auto Roamer_town_act = Roamer_town_roam;
constexpr auto Roamer_town_talk = Roamer_town_talker;
constexpr auto Roamer_town_part3_show = Roamer_town_flight_part;
constexpr auto Roamer_town_parts12_show = Roamer_town_ground_parts;
constexpr auto Roamer_tip_fall = Roamer_tip_over;
constexpr auto Roamer_town_flyer_main = Roamer_town_main2;
constexpr auto Roamer_town_takeoff = Roamer_town_flight_start;
constexpr auto Roamer_fly_away = Roamer_rise_away;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(roamer_town_copies,
    PORT_LIB_FN(0x8010533C, Roamer_town_main, kRoamer),
    PORT_LIB_FN(0x80105408, Roamer_town_init, kRoamer),
    PORT_LIB_FN(0x801054DC, Roamer_town_act, kRoamer),
    PORT_LIB_FN(0x8010591C, Roamer_town_talk, kRoamer),
    PORT_FN(0x80105A84, Npc_turn_step_set),
    PORT_FN(0x80105B0C, Roamer_town_watch_player),
    PORT_FN(0x80105BD4, Roamer_town_part3_show),
    PORT_FN(0x80105BF4, Roamer_town_parts12_show),
    PORT_LIB_FN(0x80105C1C, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x80105D4C, Roamer_town_rand_turn),
    PORT_FN(0x80105DC0, Npc_move_or_vanish),
    PORT_FN(0x80105E30, Roamer_tip_fall),
    PORT_LIB_FN(0x80105E94, Roamer_town_flyer_main, kRoamer),
    PORT_LIB_FN(0x80105F30, Roamer_town_takeoff, kRoamer),
    PORT_FN(0x80105FC4, Roamer_fly_away))

// q5_st10's roaming walkers and talkers: the class routine by subtype, the
// walker's start-up, roaming and talking, its take-off and flight, and the
// walking figures' shared steps they use.
#include "src/stage_common/field/roamer.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/walkers.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The walker's ground-probe record and its talk camera point (one for every
// talking roamer).
constexpr roamer_tables kRoamer{0x8011468C, {0x80114A94}};
// The two kinds by subtype (walker, talker), and the flying form's states
// (take-off, fly away).
constexpr state_table kRoamerKinds{0x8011467C};
constexpr state_table kFlightStates{0x80114684};

// The stage's names for the library routines it carries.
constexpr auto Roamer_talk_main = Roamer_talker_main;
constexpr auto Roamer_react_set2 = Roamer_show_part3;
constexpr auto Roamer_react_set = Roamer_show_parts12;
constexpr auto Roamer_fall = Roamer_tip_over;
constexpr auto Roamer_takeoff_start = Roamer_flight_start;
constexpr auto Roamer_fly_away = Roamer_rise_away;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(roamer_copies,
    PORT_LIB_FN(0x801053EC, Obj_state3_main_shadow, kRoamerKinds),
    PORT_LIB_FN(0x801054B8, Roamer_init, kRoamer),
    PORT_LIB_FN(0x8010558C, Roamer_main, kRoamer),
    PORT_LIB_FN(0x801059CC, Roamer_talk_main, kRoamer),
    PORT_FN(0x80105B34, Npc_turn_step_set),
    PORT_FN(0x80105BBC, Roamer_watch_player),
    PORT_FN(0x80105C84, Roamer_react_set2),
    PORT_FN(0x80105CA4, Roamer_react_set),
    PORT_LIB_FN(0x80105CCC, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x80105DFC, Roamer_rand_turn),
    PORT_FN(0x80105E70, Npc_move_or_vanish),
    PORT_FN(0x80105EE0, Roamer_fall),
    PORT_LIB_FN(0x80105F44, Obj_state_main_savepos, kFlightStates),
    PORT_LIB_FN(0x80105FE0, Roamer_takeoff_start, kRoamer),
    PORT_FN(0x80106074, Roamer_fly_away))

// q5_st11's roaming walkers and talkers: the class routine by subtype, the
// walker's start-up, roaming and talking, its take-off and flight, the
// walking figures' shared steps they use, and the stage's own state caller
// that keeps the previous position.
#include "src/stage_common/field/roamer.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/walkers.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The walker's animation record and its talk camera point (one for every
// talking roamer).
constexpr roamer_tables kRoamer{0x8010A404, {0x8010E274}};
// The two kinds by subtype (walker, talker), and the flying form's states
// (take-off, fly away).
constexpr state_table kRoamerKinds{0x8010A3F4};
constexpr state_table kFlightStates{0x8010A3FC};

// The stage's names for the library routines it carries.
constexpr auto Roamer_talk_main = Roamer_talker_main;
constexpr auto Roamer_display_c_set = Roamer_show_part3;
constexpr auto Roamer_display_ab_set = Roamer_show_parts12;
constexpr auto Roamer_tumble_step = Roamer_tip_over;
constexpr auto Roamer_fly_init = Roamer_flight_start;
constexpr auto Roamer_fly_away = Roamer_rise_away;
// The stage's own state caller does what the library's does.
constexpr auto St11_state_main_savepos = Obj_state_main_savepos;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(roamer_copies,
    PORT_LIB_FN(0x80104004, Obj_state3_main_shadow, kRoamerKinds),
    PORT_LIB_FN(0x801040D0, Roamer_init, kRoamer),
    PORT_LIB_FN(0x801041A4, Roamer_main, kRoamer),
    PORT_LIB_FN(0x801045E4, Roamer_talk_main, kRoamer),
    PORT_FN(0x8010474C, Npc_turn_step_set),
    PORT_FN(0x801047D4, Roamer_watch_player),
    PORT_FN(0x8010489C, Roamer_display_c_set),
    PORT_FN(0x801048BC, Roamer_display_ab_set),
    PORT_LIB_FN(0x801048E4, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x80104A14, Roamer_rand_turn),
    PORT_FN(0x80104A88, Npc_move_or_vanish),
    PORT_FN(0x80104AF8, Roamer_tumble_step),
    PORT_LIB_FN(0x80104B5C, St11_state_main_savepos, kFlightStates),
    PORT_LIB_FN(0x80104BF8, Roamer_fly_init, kRoamer),
    PORT_FN(0x80104C8C, Roamer_fly_away))

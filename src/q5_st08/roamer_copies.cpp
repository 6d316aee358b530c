// q5_st08's roaming walkers and talkers: the class routine by subtype, the
// walker's start-up, roaming and talking, its flight start and flying form,
// the walking figures' shared steps they use, and the frame routine of the
// two scene actors that follow them.
#include "src/stage_common/field/actor_pieces.h"
#include "src/stage_common/field/roamer.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/walkers.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The walker's ground-probe record and its talk camera point.
constexpr roamer_tables kRoamer{0x80113AE8, {0x80118518}};
// The two kinds by subtype (walker, talker), the flying form's states
// (start, fly away), and the scene actors' states: the message walker's
// and the meeting actor's.
constexpr state_table kRoamerKinds{0x80113AD8};
constexpr state_table kFlightStates{0x80113AE0};
constexpr state_table kWalkerStates{0x80113AF4};
constexpr state_table kMeetingStates{0x80113AF8};

// The routines under the names this stage's tables give them.
constexpr auto Roamer_reaction3_set = Roamer_show_part3;
constexpr auto Roamer_reaction_set = Roamer_show_parts12;
constexpr auto Roamer_fall_step = Roamer_tip_over;
constexpr auto Roamer_jump_start = Roamer_flight_start;
constexpr auto Roamer_fly_off_step = Roamer_rise_away;
constexpr auto Obj_state_main_shadow_anim = Actor_mode_main;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(roamer_copies,
    PORT_LIB_FN(0x80106770, Obj_state3_main_shadow, kRoamerKinds),
    PORT_LIB_FN(0x8010683C, Roamer_init, kRoamer),
    PORT_LIB_FN(0x80106910, Roamer_main, kRoamer),
    PORT_LIB_FN(0x80106D50, Roamer_talker_main, kRoamer),
    PORT_FN(0x80106EB8, Npc_turn_step_set),
    PORT_FN(0x80106F40, Roamer_watch_player),
    PORT_FN(0x80107008, Roamer_reaction3_set),
    PORT_FN(0x80107028, Roamer_reaction_set),
    PORT_LIB_FN(0x80107050, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x80107180, Roamer_rand_turn),
    PORT_FN(0x801071F4, Npc_move_or_vanish),
    PORT_FN(0x80107264, Roamer_fall_step),
    PORT_LIB_FN(0x801072C8, Obj_state_main_savepos, kFlightStates),
    PORT_LIB_FN(0x80107364, Roamer_jump_start, kRoamer),
    PORT_FN(0x801073F8, Roamer_fly_off_step),
    PORT_LIB_FN(0x80107470, Obj_state_main_shadow_anim, kWalkerStates),
    PORT_LIB_FN(0x801076BC, Obj_state_main_shadow_anim, kMeetingStates))

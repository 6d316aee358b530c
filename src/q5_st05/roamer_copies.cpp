// q5_st05's roaming walkers and talkers: the class routine by subtype, the
// walker's start-up, roaming and talking, its flight start and flying form,
// and the walking figures' shared steps they use.
#include "src/stage_common/field/roamer.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/walkers.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The walker's ground-probe record and its talk camera point.
constexpr roamer_tables kRoamer{0x80131374, {0x80137E80}};
// The two kinds by subtype (walker, talker), and the flying form's states
// (start, fly away).
constexpr state_table kRoamerKinds{0x80131364};
constexpr state_table kFlightStates{0x8013136C};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(roamer_copies,
    PORT_LIB_FN(0x80110B98, Obj_state3_main_shadow, kRoamerKinds),
    PORT_LIB_FN(0x80110C64, Roamer_init, kRoamer),
    PORT_LIB_FN(0x80110D38, Roamer_main, kRoamer),
    PORT_LIB_FN(0x80111178, Roamer_talker_main, kRoamer),
    PORT_FN(0x801112E0, Npc_turn_step_set),
    PORT_FN(0x80111368, Roamer_watch_player),
    PORT_FN(0x80111430, Roamer_show_part3),
    PORT_FN(0x80111450, Roamer_show_parts12),
    PORT_LIB_FN(0x80111478, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x801115A8, Roamer_rand_turn),
    PORT_FN(0x8011161C, Npc_move_or_vanish),
    PORT_FN(0x8011168C, Roamer_tip_over),
    PORT_LIB_FN(0x801116F0, Obj_state_main_savepos, kFlightStates),
    PORT_LIB_FN(0x8011178C, Roamer_flight_start, kRoamer),
    PORT_FN(0x80111820, Roamer_rise_away))

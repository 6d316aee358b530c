// q5_st0a's copies of the roaming walker, its talking and take-off forms,
// the roaming walker's shared steps and the two main routines that run
// such works.
#include "src/stage_common/field/roamer.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The walker's collision record and the talk point of its talking form.
constexpr roamer_tables kRoamer{0x80116138, {0x8011B608}};
// The main routines' tables: by subtype (+3) and by state (+8).
constexpr state_table kRoamerSubtypes{0x80116128};
constexpr state_table kRoamerStates{0x80116130};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(roamer_copies,
    PORT_LIB_FN(0x80107634, Obj_state3_main_shadow, kRoamerSubtypes),
    PORT_LIB_FN(0x80107700, Roamer_init, kRoamer),
    PORT_LIB_FN(0x801077D4, Roamer_main, kRoamer),
    PORT_LIB_FN(0x80107C14, Roamer_talker_main, kRoamer),
    PORT_FN(0x80107D7C, Npc_turn_step_set),
    PORT_FN(0x80107E04, Roamer_watch_player),
    PORT_FN(0x80107ECC, Roamer_show_part3),
    PORT_FN(0x80107EEC, Roamer_show_parts12),
    PORT_LIB_FN(0x80107F14, Npc_talk_face_start, kRoamer.talk),
    PORT_FN(0x80108044, Roamer_rand_turn),
    PORT_FN(0x801080B8, Npc_move_or_vanish),
    PORT_FN(0x80108128, Roamer_tip_over),
    PORT_LIB_FN(0x8010818C, Obj_state_main_savepos, kRoamerStates),
    PORT_LIB_FN(0x80108228, Roamer_flight_start, kRoamer),
    PORT_FN(0x801082BC, Roamer_rise_away))

// q5_st1d's copy of the ruin marksman: its frame over the mode table, its
// start-up, wandering, turn back from a wall, attack phases and choices,
// flinch, recovery, death and shots.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_marksman.h"
#include "src/stage_common/ruin_marksman_stage.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// Modes: set-up, frame, release.
constexpr state_table kMarksmanModes{0x80114DC0};
// The behaviour table, the death effects, the body's collision record, the
// choosers by variant and the volley angles.
constexpr ruin_marksman_tables kMarksman{0x80114DCC, 0x80114DF0, 0x80114E20, 0x80114DE4,
                                         0x80114E00};

// This stage's names of the family's routines.
constexpr auto Ruin_marksman_frame = Ruin_marksman_top;
constexpr auto Ruin_marksman_choose_a = Ruin_marksman_pick3;
constexpr auto Ruin_marksman_choose_b = Ruin_marksman_pick_b;
constexpr auto Ruin_marksman_choose_c = Ruin_marksman_pick_c;
constexpr auto Ruin_marksman_wander = Ruin_marksman_idle;
constexpr auto Ruin_marksman_flinch = Ruin_marksman_face_player;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(ruin_marksman_copies,
    PORT_LIB_FN(0x8010B8D0, Ruin_marksman_frame, kMarksmanModes),
    PORT_LIB_FN(0x8010B988, Ruin_marksman_init, kMarksman),
    PORT_LIB_FN(0x8010BAEC, Ruin_marksman_main, kMarksman),
    PORT_FN(0x8010BE74, Obj_work960_release),
    PORT_FN(0x8010BE94, Ruin_marksman_wander),
    PORT_FN(0x8010C024, Ruin_marksman_turn_back),
    PORT_LIB_FN(0x8010C070, Ruin_marksman_attack, kMarksman),
    PORT_FN(0x8010C55C, Ruin_marksman_choose_a),
    PORT_FN(0x8010C5EC, Ruin_marksman_choose_b),
    PORT_FN(0x8010C684, Ruin_marksman_choose_c),
    PORT_FN(0x8010C718, Ruin_marksman_flinch),
    PORT_FN(0x8010C7B0, Ruin_marksman_recover),
    PORT_LIB_FN(0x8010C84C, Ruin_marksman_death, kMarksman),
    PORT_LIB_FN(0x8010C9AC, Ruin_marksman_fire, kMarksman))

// q5_st1a's copy of the ruin marksman: its start-up, frame, standing or
// roaming, attack phases and shots, facing the player and death; the
// release of its mode table.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_marksman.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The behaviour table, the death effects, the body's collision record, the
// choosers by variant and the volley angles.
constexpr ruin_marksman_tables kMarksman{0x80131F20, 0x80131F44, 0x80131F74, 0x80131F38,
                                         0x80131F54};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_marksman_copies,
    PORT_LIB_FN(0x80110090, Ruin_marksman_init, kMarksman),
    PORT_LIB_FN(0x801101F4, Ruin_marksman_main, kMarksman),
    PORT_FN(0x8011057C, Obj_work960_release),
    PORT_FN(0x8011059C, Ruin_marksman_idle),
    PORT_LIB_FN(0x80110778, Ruin_marksman_attack, kMarksman),
    PORT_FN(0x80110CF4, Ruin_marksman_pick_b),
    PORT_FN(0x80110D8C, Ruin_marksman_pick_c),
    PORT_FN(0x80110E20, Ruin_marksman_face_player),
    PORT_LIB_FN(0x80110F54, Ruin_marksman_death, kMarksman),
    PORT_LIB_FN(0x801110B4, Ruin_marksman_fire, kMarksman))

// q5_st1a's copy of the ruin marksman: its start-up, frame, standing or
// roaming, facing the player and death; the release of its mode table.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_marksman.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The sub-state table, the death effects and the body's collision record.
constexpr ruin_marksman_tables kMarksman{0x80131F20, 0x80131F44, 0x80131F74};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(ruin_marksman_copies,
    PORT_LIB_FN(0x80110090, Ruin_marksman_init, kMarksman),
    PORT_LIB_FN(0x801101F4, Ruin_marksman_main, kMarksman),
    PORT_FN(0x8011057C, Obj_work960_release),
    PORT_FN(0x8011059C, Ruin_marksman_idle),
    PORT_FN(0x80110E20, Ruin_marksman_face_player),
    PORT_LIB_FN(0x80110F54, Ruin_marksman_death, kMarksman))

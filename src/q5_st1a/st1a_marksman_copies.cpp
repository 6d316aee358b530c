// q5_st1a's own marksman routines: the top routine over its mode table, the
// turn back from a wall, the three-way pattern pick and the recovery.
#include "src/stage_common/ruin_marksman_stage.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Modes: set-up, frame, release.
constexpr state_table kMarksmanModes{0x80131F14};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_marksman_copies,
    PORT_LIB_FN(0x8010FFD8, Ruin_marksman_top, kMarksmanModes),
    PORT_FN(0x8011072C, Ruin_marksman_turn_back),
    PORT_FN(0x80110C64, Ruin_marksman_pick3),
    PORT_FN(0x80110EB8, Ruin_marksman_recover))

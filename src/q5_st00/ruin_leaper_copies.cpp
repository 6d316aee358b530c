// q5_st00's copy of the ruin leaper's shared routines: its frame, idle and
// leap.
#include "src/stage_common/ruin_leaper.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Mode and behaviour tables, the body's collision record and the four
// choice weights.
constexpr ruin_leaper_tables kLeaper{0x8011BF2C, 0x8011BF38, 0x8011BF50, 0x8011BF5C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(ruin_leaper_copies,
    PORT_LIB_FN(0x80104864, Ruin_leaper_main, kLeaper),
    PORT_LIB_FN(0x80104A08, Ruin_leaper_init, kLeaper),
    PORT_LIB_FN(0x80104BE4, Ruin_leaper_act, kLeaper),
    PORT_FN(0x80104DE8, Ruin_leaper_idle),
    PORT_FN(0x80105740, Ruin_leaper_leap),
    PORT_LIB_FN(0x80105D10, Ruin_leaper_choose, kLeaper),
    PORT_FN(0x80105DEC, Ruin_leaper_damage))

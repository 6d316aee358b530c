// q5_st09's burrower: its frame, modes, choice, damage and ten sub-states.
#include "src/q5_st09/burrower.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Modes (+8), sub-states (+9), the animation table, the choice weights, the
// group records, and the sink's and rise's table frames (steps, scales).
constexpr burrower_tables kBurrower{0x8011DEB0, 0x8011DEBC, 0x8011DEE4, 0x8011DF08, 0x8011E948,
                                    0x8011DEF8, 0x8011DEF0, 0x8011DF04, 0x8011DEFC};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The release is also known here as Obj_release_self.
PORT_GAME_FILE(burrower_copies,
    PORT_LIB_FN(0x80105658, St09_burrower_main, kBurrower),
    PORT_LIB_FN(0x80105870, St09_burrower_init, kBurrower),
    PORT_LIB_FN(0x801059D4, St09_burrower_act, kBurrower),
    PORT_FN(0x80105D20, Obj_work960_release),
    PORT_LIB_FN(0x80105D40, St09_burrower_sink, kBurrower),
    PORT_LIB_FN(0x80105F58, St09_burrower_rise, kBurrower),
    PORT_FN(0x80106238, St09_burrower_walk),
    PORT_FN(0x801063A4, St09_burrower_flinch),
    PORT_FN(0x80106424, St09_burrower_knockback),
    PORT_FN(0x80106550, St09_burrower_rush),
    PORT_FN(0x801067E4, St09_burrower_leap),
    PORT_FN(0x80106904, St09_burrower_chase),
    PORT_FN(0x80106AFC, St09_burrower_pop),
    PORT_FN(0x80106B78, St09_burrower_face),
    PORT_LIB_FN(0x80106C44, St09_burrower_choose, kBurrower),
    PORT_FN(0x80106D1C, St09_burrower_damage))

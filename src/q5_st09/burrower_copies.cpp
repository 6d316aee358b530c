// q5_st09's burrower: its frame, modes, choice and damage.
#include "src/stage_common/burrower.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Modes (+8), sub-states (+9), the animation table, the choice weights and
// the group records.
constexpr burrower_tables kBurrower{0x8011DEB0, 0x8011DEBC, 0x8011DEE4, 0x8011DF08, 0x8011E948};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The release is also known here as Obj_release_self.
PORT_GAME_FILE(burrower_copies,
    PORT_LIB_FN(0x80105658, St09_burrower_main, kBurrower),
    PORT_LIB_FN(0x80105870, St09_burrower_init, kBurrower),
    PORT_LIB_FN(0x801059D4, St09_burrower_act, kBurrower),
    PORT_FN(0x80105D20, Obj_work960_release),
    PORT_LIB_FN(0x80106C44, St09_burrower_choose, kBurrower),
    PORT_FN(0x80106D1C, St09_burrower_damage))

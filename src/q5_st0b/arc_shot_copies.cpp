// q5_st0b's copy of the thrown sprite shot: its main routine and its three
// states; its burst sets its effect up with this module's own set-up forms.
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The shot's states (by +8) and its two frame tables (picked by +15 bit 3).
constexpr state_table kArcShotStates{0x8011B634};
constexpr lob_shot_frames kArcShot{0x8011B61C, 0x8011B628};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(arc_shot_copies,
    PORT_LIB_FN(0x8010F498, Obj_state_main_savepos, kArcShotStates),
    PORT_LIB_FN(0x8010F534, Lob_shot_init, kArcShot),
    PORT_LIB_FN(0x8010F6F8, Lob_shot_fly, kArcShot),
    PORT_FN(0x8010F960, Lob_shot_burst))

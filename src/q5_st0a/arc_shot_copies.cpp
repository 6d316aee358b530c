// q5_st0a's copy of the thrown sprite shot: its main routine, its three
// states, the two burst-effect set-ups.
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The shot's states (by +8) and its two frame tables (picked by +15 bit 3).
constexpr state_table kArcShotStates{0x801163EC};
constexpr lob_shot_frames kArcShot{0x801163D4, 0x801163E0};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(arc_shot_copies,
    PORT_LIB_FN(0x8010FCB8, Obj_state_main_savepos, kArcShotStates),
    PORT_LIB_FN(0x8010FD54, Lob_shot_init, kArcShot),
    PORT_LIB_FN(0x8010FF18, Lob_shot_fly, kArcShot),
    PORT_FN(0x80110180, Lob_shot_burst),
    PORT_FN(0x801101EC, Fx_setup_80_42),
    PORT_FN(0x8011022C, Fx_setup_83))

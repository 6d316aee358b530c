// q5_st0a's after-fight scene: its scene routine, steps, record routines,
// the platform's step and the screen shade.
#include "src/q5_st0a/st0a_scenes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The after-fight scene's step table.
constexpr state_table kAftermathSteps{0x801154C0};
// Its set-up's camera path and script, the scene's, the set-up's spawn
// record, the platform ride's three (in spawn order) and the swap's three,
// and the scene's variables.
constexpr st0a_aftermath kAftermath{0x80115558, 0x801155A4, 0x801155B4, 0x801158BC,
                                    0x801154CC, {0x8011551C, 0x801154E0, 0x801154F4},
                                    {0x80115508, 0x80115530, 0x80115544},
                                    0x8011B5FC, 0x8011B600, 0x8011B604};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_aftermath_copies,
    PORT_LIB_FN(0x80101178, Obj_state4_dispatch, kAftermathSteps),
    PORT_LIB_FN(0x801011B4, St0a_aftermath_setup, kAftermath),
    PORT_LIB_FN(0x80101394, St0a_aftermath_play, kAftermath),
    PORT_FN(0x801014B0, St0a_aftermath_finish),
    PORT_FN(0x801015D4, St0a_skip_unlock),
    PORT_LIB_FN(0x8010162C, St0a_platform_ride, kAftermath),
    PORT_LIB_FN(0x801017F0, St0a_platform_swap, kAftermath),
    PORT_LIB_FN(0x801018B0, St0a_player_reveal, kAftermath),
    PORT_FN(0x8010198C, St0a_player_motion48),
    PORT_FN(0x801019B0, St0a_arrival_talk),
    PORT_LIB_FN(0x80101A78, St0a_platform_step, kAftermath),
    PORT_LIB_FN(0x80101BB4, St0a_screen_shade, kAftermath))

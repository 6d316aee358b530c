// q5_st0b's copy of the lake's exit scene: the event routine, its cuts, the
// player's scene routines, the props, and the one-step scene loop.
#include "src/stage_common/field/exit_scene.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The player's scene routines, the props' kind routines, and the area
// set-up that points the event at the scene's script and camera path.
constexpr uint32_t kAreaObjectsSetup = 0x80118C34;
constexpr exit_scene_tables kExitScene{0x80120314, 0x8011C42C, kAreaObjectsSetup};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(exit_scene_copies,
    PORT_FN(0x80100A64, Event_scene_run_step),
    PORT_FN(0x8011850C, Exit_prop_slide),
    PORT_FN(0x80118580, Exit_prop_spin),
    PORT_FN(0x80118594, Exit_prop_spin_when_on),
    PORT_LIB_FN(0x801185D4, Exit_prop_main, kExitScene),
    PORT_FN(0x801186E8, Room_switch_request),
    PORT_FN(0x80118730, Exit_player_stand),
    PORT_FN(0x80118758, Exit_player_walk_in),
    PORT_FN(0x801187D4, Exit_player_walk_out),
    PORT_FN(0x80118824, Exit_player_pose),
    PORT_FN(0x801188B4, Exit_cut_place_player),
    PORT_FN(0x80118978, Exit_cut_cast_show),
    PORT_FN(0x80118A74, Exit_cut_player_blink),
    PORT_FN(0x80118B38, Exit_cut_casts_start),
    PORT_LIB_FN(0x80118D40, Exit_scene_run, kExitScene))

// q5_st1a's screen flash, glow disc and class-28 effect steps, event B's
// scene steps, and the face-cue steps of events A and B with their face
// channel routines.
#include "src/stage_common/cast_uv.h"
#include "src/q5_st1a/st1a_scenes.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Binds routine addresses to the stage's effect and face-cue steps, and hands the shared cast_uv
// routines this stage's face data through constant records. The three records hold the same
// addresses as kFaceA, kFaceB and kFaces in st1a_scene_faces.cpp, so a change to one set must be
// made in both.
constexpr cast_uv_channel_start kEventFaceA{0x80139708, 0x80139700, 0x8012F74C, 0};
// Channel B lies 4 bytes past channel A in the first address and 3 bytes past it in the second,
// and has its own third address.
constexpr cast_uv_channel_start kEventFaceB{0x8013970C, 0x80139703, 0x8012F794, 0};
// Holds only channel A's first two addresses, the lower of each pair.
constexpr cast_uv_face_block kEventFaces{0x80139708, 0x80139700};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// PORT_LIB_FN entries also name a record, which is how one start routine serves both 0x80102438
// (A) and 0x80102470 (B).
PORT_GAME_FILE(st1a_scene_fx_copies,
    PORT_FN(0x801014A4, St1a_step_fx28_set32),
    PORT_FN(0x80101954, St1a_step_fx28_trios_b),
    PORT_FN(0x80101A8C, St1a_step_flash_late),
    PORT_FN(0x80101AC0, St1a_step_fx28_single0),
    PORT_FN(0x80101B38, St1a_step_flash1),
    PORT_FN(0x80101B58, St1a_step_flash2),
    PORT_FN(0x80101B78, St1a_step_fx28_single1),
    PORT_FN(0x80101E54, St1a_step_fx28_trios_a),
    PORT_FN(0x80101FFC, St1a_step_flash_early),
    PORT_FN(0x801022DC, St1a_flash_draw),
    PORT_LIB_FN(0x80102438, Cast_uv_player_start_a, kEventFaceA),
    PORT_LIB_FN(0x80102470, Cast_uv_player_start_a, kEventFaceB),
    PORT_LIB_FN(0x801024A8, Cast_uv_player_step, kEventFaces),
    PORT_FN(0x801025F4, St1a_glow_disc_draw),
    PORT_FN(0x8010282C, St1a_companion_attach),
    PORT_FN(0x80102A9C, St1a_step_face_start),
    PORT_FN(0x80102C14, St1a_step_face_cues_a),
    PORT_FN(0x80102CC8, St1a_step_bg0_lower),
    PORT_FN(0x80102DD8, St1a_step_glow_pulse),
    PORT_FN(0x80102E8C, St1a_step_ramp_a),
    PORT_FN(0x80102F20, St1a_step_ramp_b),
    PORT_FN(0x80102FEC, St1a_step_ramp_c),
    PORT_FN(0x801030A8, St1a_step_room10),
    PORT_FN(0x801030EC, St1a_step_room13),
    PORT_FN(0x8010317C, St1a_step_cast7_release),
    PORT_FN(0x801031C8, St1a_step_room15),
    PORT_FN(0x80103330, St1a_step_face_cues_b))

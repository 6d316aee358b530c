// q5_st1a's copies of the stage library's face channel routines: the player
// face channels that the face-cue steps of events A and B start and step.
#include "src/stage_common/cast_uv.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr cast_uv_channel_start kEventFaceA{0x80139708, 0x80139700, 0x8012F74C, 0};
constexpr cast_uv_channel_start kEventFaceB{0x8013970C, 0x80139703, 0x8012F794, 0};
constexpr cast_uv_face_block kEventFaces{0x80139708, 0x80139700};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80102438, Cast_uv_player_start_a, kEventFaceA),
    PORT_LIB_FN(0x80102470, Cast_uv_player_start_a, kEventFaceB),
    PORT_LIB_FN(0x801024A8, Cast_uv_player_step, kEventFaces))

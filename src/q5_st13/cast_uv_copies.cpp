// q5_st13's copies of the player's face-cell starts and step.
#include "src/stage_common/cast_uv.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The player's face-cell block; a start shows nothing, so the next step
// applies its cell.
constexpr cast_uv_face_block kPlayerFace{0x80118D38, 0x80118D40};
constexpr cast_uv_channel_start kPlayerFaceA{0x80118D38, 0x80118D40, 0x801186E0, 0xFF};
constexpr cast_uv_channel_start kPlayerFaceB{0x80118D3C, 0x80118D43, 0x801186F0, 0xFF};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80113758, Cast_uv_player_start2, kPlayerFaceA),
    PORT_LIB_FN(0x80113794, Cast_uv_player_start2, kPlayerFaceB),
    PORT_LIB_FN(0x801137D0, Cast_uv_player_step2, kPlayerFace))

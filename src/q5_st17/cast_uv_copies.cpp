// q5_st17's copies of the face-cell starts and the player's face-cell step.
#include "src/stage_common/cast_uv.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The event actor's face-cell block (its stage stepper writes the cells to
// the actor): channels from 0x80122B78 (scripts) and 0x80122B80 (bytes).
constexpr cast_uv_channel_start kActorFaceA{0x80122B78, 0x80122B80, 0x80121FBC, 0};
constexpr cast_uv_channel_start kActorFaceB{0x80122B7C, 0x80122B83, 0x80121FCC, 0};
// The player's face-cell block.
constexpr cast_uv_face_block kPlayerFace{0x80122B90, 0x80122B88};
constexpr cast_uv_channel_start kPlayerFaceA{0x80122B90, 0x80122B88, 0x801226AC, 0};
constexpr cast_uv_channel_start kPlayerFaceB{0x80122B94, 0x80122B8B, 0x801226D0, 0};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_uv_global2_start_a = Cast_uv_face_start;
constexpr auto Cast_uv_global2_start_b = Cast_uv_face_start;
constexpr auto Cast_uv_player_start_b = Cast_uv_player_start_a;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80118B44, Cast_uv_global2_start_a, kActorFaceA),
    PORT_LIB_FN(0x80118B7C, Cast_uv_global2_start_b, kActorFaceB),
    PORT_LIB_FN(0x801198BC, Cast_uv_player_start_a, kPlayerFaceA),
    PORT_LIB_FN(0x801198F4, Cast_uv_player_start_b, kPlayerFaceB),
    PORT_LIB_FN(0x8011992C, Cast_uv_player_step, kPlayerFace))

// q5_st17's copies of the face-cell starts and the player's face-cell step.
#include "src/stage_common/cast_uv.h"
#include "src/q5_st17/st17_faces.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_uv_global2_start_a = Cast_uv_face_start;
constexpr auto Cast_uv_global2_start_b = Cast_uv_face_start;
constexpr auto Cast_uv_player_start_b = Cast_uv_player_start_a;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80118B44, Cast_uv_global2_start_a, kSt17ActorFaceA),
    PORT_LIB_FN(0x80118B7C, Cast_uv_global2_start_b, kSt17ActorFaceB),
    PORT_LIB_FN(0x801198BC, Cast_uv_player_start_a, kSt17PlayerFaceA),
    PORT_LIB_FN(0x801198F4, Cast_uv_player_start_b, kSt17PlayerFaceB),
    PORT_LIB_FN(0x8011992C, Cast_uv_player_step, kSt17PlayerFace))

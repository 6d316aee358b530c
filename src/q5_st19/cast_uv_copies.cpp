// q5_st19's copies of the cast face channels: the player's face channels in
// the second event scene, and the first and fourth cast actors' face script
// starts and steps.
#include "src/q5_st19/st19_cast_a.h"
#include "src/q5_st19/st19_scene.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The first cast actor's face scripts' tables, A and B.
constexpr cast_uv_script16_tables kFaceScripts = kSt19CastAFaces;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(cast_uv_copies,
    PORT_LIB_FN(0x80111E84, Cast_uv_player_start2, kSt19PlayerFaceA),
    PORT_LIB_FN(0x80111EC0, Cast_uv_player_start2, kSt19PlayerFaceB),
    PORT_LIB_FN(0x80111EFC, Cast_uv_player_step2, kSt19PlayerFaces),
    PORT_LIB_FN(0x801139E4, Cast_uv_script16_start_work, kFaceScripts),
    PORT_LIB_FN(0x80113A2C, Cast_uv_script16_step_51x55_next, kSt19CastAGrid),
    PORT_LIB_FN(0x80114FC4, Cast_uv_script16_start_work, kSt19CastDFaces),
    PORT_LIB_FN(0x80115008, Cast_uv_script16_step_42x64, kSt19CastDGrid))

// q5_st19's long event scene: its phase dispatcher, its empty routine and
// the two global face channels.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st19/st19_scene.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The scene's phases: set-up, play, finish.
constexpr state_table kScenePhases{0x80118510};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_scene_copies,
    PORT_LIB_FN(0x801103A0, Obj_state4_dispatch, kScenePhases),
    PORT_FN(0x80110AB8, Obj_nop),
    PORT_LIB_FN(0x80111C08, Cast_uv_global_start, kSt19GlobalFaceScripts),
    PORT_LIB_FN(0x80111C6C, Cast_uv_global_step, kSt19GlobalFaces))

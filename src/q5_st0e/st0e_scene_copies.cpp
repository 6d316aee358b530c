// q5_st0e's face-actor scene: its state dispatcher, the cut, the close and
// the script step that holds the actor.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0e/st0e_scene.h"
#include "src/stage_common/state_dispatch.h"

using namespace stage_common;
using namespace stage_common::st0e;

namespace q5_st0e {
namespace {

// The scene's states by byte +4: set-up, cut, close.
constexpr state_table kSceneStates{0x8010FF44};
constexpr auto Empty_routine = Obj_nop;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_scene_copies,
    PORT_LIB_FN(0x80100564, Obj_state4_dispatch, kSceneStates),
    PORT_FN(0x801007A8, Cast_room_play),
    PORT_FN(0x80100870, Cast_room_end),
    PORT_FN(0x80100AB8, Empty_routine),
    PORT_FN(0x80100AE8, Cast_face_cue_hold))

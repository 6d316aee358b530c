// q5_st1e's plain scene actor on the stage library's routines (its class
// routine, its running routine), the one-animation behaviours of its scene
// actors and the release of a 960-byte work.
#include "src/stage_common/ruin_start.h"
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/talk_actor_shadow.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1e {
namespace {

using namespace stage_common;

// The plain scene actor's behaviours, and its first step and running
// routine.
constexpr state_table kSceneBehaviours{0x80104A24};
constexpr talk_actor_steps kSceneRun{0x80101AF0, 0x80101C0C};
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim2{2};
constexpr anim_number kAnim3{3};

}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(scene_actor_copies,
    PORT_LIB_FN(0x80101C0C, Obj_state9_move_anim2, kSceneBehaviours),
    PORT_LIB_FN(0x80101C74, Scene_actor_run_steps, kSceneRun),
    PORT_LIB_FN(0x80101D44, Cast_anim_start, kAnim1),
    PORT_LIB_FN(0x80101D90, Cast_anim_start, kAnim2),
    PORT_LIB_FN(0x80101DDC, Cast_anim_start, kAnim3),
    PORT_FN(0x80101EA4, Obj_work960_release_self))

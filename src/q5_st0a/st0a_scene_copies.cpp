// q5_st0a's event scenes: the fight opening's scene routine, its steps and
// record routines, and the scene actor.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0a/st0a_scenes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The fight opening's step table.
constexpr state_table kIntroSteps{0x80114F50};
// Its set-up's camera path and script, the scene's, the first spawn
// records and the second set.
constexpr st0a_intro kIntro{0x80114FE8, 0x80115034, 0x80115044, 0x80115470, 0x80114F5C, 0x80114F84};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_scene_copies,
    PORT_LIB_FN(0x80100824, Obj_state4_dispatch, kIntroSteps),
    PORT_LIB_FN(0x80100860, St0a_intro_setup, kIntro),
    PORT_LIB_FN(0x80100A7C, St0a_intro_play, kIntro),
    PORT_FN(0x80100B98, St0a_intro_finish),
    PORT_FN(0x80100DD0, Obj_nop),
    PORT_FN(0x80100DD8, Obj_nop),
    PORT_FN(0x80100DE0, Obj_nop),
    PORT_FN(0x80100DE8, St0a_cast1_pose_a),
    PORT_FN(0x80100E34, St0a_cast1_pose_b),
    PORT_FN(0x80100E80, St0a_cast1_pose_c),
    PORT_FN(0x80100EE0, Obj_nop),
    PORT_FN(0x80100EE8, Obj_nop),
    PORT_FN(0x80100EF0, St0a_player_walk_in),
    PORT_FN(0x8010BCC0, St0a_scene_actor))

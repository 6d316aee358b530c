// q5_st1b's copies of the stage library's routines beside its floating
// object: its move-and-animate copy, the second form of its scene actor and
// the release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/scene_actor.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The second form's behaviours by +9 and its move-and-animate copy.
constexpr state_table kHover{0x8010E6F8};
constexpr scene_actor_run2 kHoverRun{0x80105290};

// The stage's name for the library routine it carries.
constexpr auto Scene_actor_run_anim = Scene_actor_run2;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(float_copies,
    PORT_FN(0x801050E8, Obj_work960_release),
    PORT_FN(0x80105108, Scene_actor_init_anim),
    PORT_LIB_FN(0x80105290, Obj_state9_move_anim2, kHover),
    PORT_LIB_FN(0x801052F8, Scene_actor_run_anim, kHoverRun))

// q5_st15's scene actor, on the stage's texture-cell channel set.
#include "src/stage_common/town/scene_actor.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// Behaviour table, the set's sync routine, its cue pointers and the cue
// lists the set-up starts.
constexpr scene_actor kActor{{0x80102CE8, 0x80100EA8}, 0x80108504, 0x80108508,
                             0x80102C54, 0x80102C8C};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(scene_actor_copies,
    PORT_LIB_FN(0x80100FF0, Scene_actor_setup, kActor),
    PORT_LIB_FN(0x80101148, Scene_actor_main, kActor),
    PORT_LIB_FN(0x801011B8, Scene_actor_run, kActor))

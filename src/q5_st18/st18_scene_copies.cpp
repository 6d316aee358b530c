// q5_st18's scripted scene, the library's part: the room routines, the
// second scene actor, the glow and floating actors' run calls and the
// chained animation.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sequence_event.h"
#include "src/q5_st18/st18_scene.h"
#include "src/stage_common/town/scene_actor.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

constexpr room_event kEvent48{48};

// The glow actor's set-up and class routine.
constexpr actor_run_calls kRunGlow{0x80100AE8, 0x801010FC};

// The second actor: behaviours, channel sync, cue pointers and lists.
constexpr scene_actor kSecond{{0x801027C8, 0x801014FC}, 0x801078DC, 0x801078E0,
                              0x80102688, 0x801026DC};

// The floating actor's set-up and class routine.
constexpr actor_run_calls kRunFloat{0x801019CC, 0x80101B60};

constexpr anim_chain kAnim27To21{27, 53, 21};

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

PORT_GAME_FILE(st18_scene_copies,
    PORT_FN(0x801001D8, Stage_room_event_clear),
    PORT_LIB_FN(0x8010023C, St18_room_event48, kEvent48),
    PORT_FN(0x80100288, St18_idle_a),
    PORT_FN(0x80100290, St18_idle_b),
    PORT_LIB_FN(0x80100CF0, St18_cast_anim27_21, kAnim27To21),
    PORT_LIB_FN(0x801012D8, calls::Scene_actor_run, kRunGlow),
    PORT_LIB_FN(0x80101644, Scene_actor_setup, kSecond),
    PORT_LIB_FN(0x80101918, Scene_actor_main, kSecond),
    PORT_LIB_FN(0x80101988, Scene_actor_run, kSecond),
    PORT_FN(0x80101A38, St18_idle_c),
    PORT_LIB_FN(0x80101BC4, calls::Scene_actor_run, kRunFloat))

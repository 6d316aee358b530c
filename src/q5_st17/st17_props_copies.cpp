// q5_st17's scene props and minor actors: the scripted props, the timeline
// props with their sparks, the swaying actor, the timed event actor with
// its dispatcher, the effect owner and the slide-back actor.
#include "src/q5_st17/st17_actors.h"
#include "src/q5_st17/st17_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;
using namespace stage_common::st17;

// The timed event actor's routines by +9.
constexpr state_table kCutActorSteps{0x8011B028};

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_props_copies,
    PORT_FN(0x80100978, St17_walker_step),
    PORT_FN(0x80100F10, St17_drift_prop_main),
    PORT_FN(0x80101130, St17_drift_prop2_main),
    PORT_FN(0x8010130C, St17_carrier_main),
    PORT_FN(0x8010147C, St17_scene_prop_main),
    PORT_FN(0x80101534, St17_scene_prop_init),
    PORT_FN(0x80101630, St17_scene_bob_turn),
    PORT_FN(0x801016B4, St17_scene_bob_wobble),
    PORT_FN(0x801017A0, St17_scene_move_a),
    PORT_FN(0x80101808, St17_scene_move_b),
    PORT_FN(0x80101870, St17_scene_approach),
    PORT_FN(0x801018BC, St17_scene_move_c),
    PORT_FN(0x80101990, St17_sparks_spawn),
    PORT_FN(0x80102B28, St17_spinner_main),
    PORT_FN(0x80102D3C, St17_sway_actor_main),
    PORT_LIB_FN(0x80102FD8, Obj_state9_dispatch, kCutActorSteps),
    PORT_FN(0x80103014, St17_cut_actor_init),
    PORT_FN(0x80103084, St17_cut_actor_step),
    PORT_FN(0x80104F38, St17_fx6_owner_main),
    PORT_FN(0x80104F98, St17_fx6_owner_start),
    PORT_FN(0x801050C8, St17_slide_back_main))

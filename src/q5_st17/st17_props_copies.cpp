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
    PORT_LIB_FN(0x80102FD8, Obj_state9_dispatch, kCutActorSteps))

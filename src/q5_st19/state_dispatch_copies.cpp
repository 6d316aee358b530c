// q5_st19's copies of the stage library's state dispatchers and common object routines.
#include "src/q5_st19/st19_actor.h"
#include "src/q5_st19/st19_cast_e.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The two event-scene actors' behaviour tables, by +9.
constexpr state_table kActorABehaviours{0x80117AB4};
constexpr state_table kActorBBehaviours{0x80117BD4};
// The sentry's mode routines, by +8.
constexpr state_table kSentryModes{0x80117EBC};
// The third cast actor's states.
constexpr state_table kCastCStates{kSt19CastCStates};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(state_dispatch_copies,
    PORT_LIB_FN(0x80105154, Obj_state9_savepos_pose, kActorABehaviours),
    PORT_LIB_FN(0x801073CC, Obj_state9_savepos_pose, kActorBBehaviours),
    PORT_LIB_FN(0x801076E8, Obj_state_dispatch, kSentryModes),
    PORT_FN(0x80108038, Obj_state_set1),
    PORT_LIB_FN(0x80114BA0, Obj_state9_dispatch, kCastCStates))

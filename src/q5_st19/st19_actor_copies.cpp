// q5_st19's two event-scene actors: their behaviour dispatchers.
#include "src/q5_st19/st19_actor.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The actors' behaviour tables, by +9.
constexpr state_table kActorABehaviours{0x80117AB4};
constexpr state_table kActorBBehaviours{0x80117BD4};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_actor_copies,
    PORT_LIB_FN(0x80105154, Obj_state9_savepos_pose, kActorABehaviours),
    PORT_LIB_FN(0x801073CC, Obj_state9_savepos_pose, kActorBBehaviours))

// q5_st19's second event-scene actor: its frame routine and behaviours.
#include "src/stage_common/st19_actor.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The actor's behaviour table, by +9.
constexpr state_table kActorBBehaviours{0x80117BD4};
// Its heights: posed high, posed low, at its place.
constexpr st19_actor_heights kActorBHeights{-80, 0, 0};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_actor_copies,
    PORT_LIB_FN(0x801073CC, Obj_state9_savepos_pose, kActorBBehaviours),
    PORT_FN(0x801074A4, St19_actor_setup),
    PORT_LIB_FN(0x80107560, St19_actor_pose_high, kActorBHeights),
    PORT_LIB_FN(0x801075B4, St19_actor_pose_low, kActorBHeights),
    PORT_FN(0x80107608, St19_actor_hold),
    PORT_LIB_FN(0x80107630, St19_actor_place, kActorBHeights),
    PORT_FN(0x8010767C, St19_actor_anim9))

// q5_st19's two event-scene actors: their frame routines and behaviours.
#include "src/q5_st19/st19_actor.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The actors' behaviour tables, by +9.
constexpr state_table kActorABehaviours{0x80117AB4};
constexpr state_table kActorBBehaviours{0x80117BD4};
// Their heights: posed high, posed low, at their place.
constexpr st19_actor_heights kActorAHeights{-130, 70, -20};
constexpr st19_actor_heights kActorBHeights{-80, 0, 0};

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_actor_copies,
    PORT_LIB_FN(0x80105154, Obj_state9_savepos_pose, kActorABehaviours),
    PORT_FN(0x8010522C, St19_actor_setup),
    PORT_LIB_FN(0x801052E8, St19_actor_pose_high, kActorAHeights),
    PORT_LIB_FN(0x8010533C, St19_actor_pose_low, kActorAHeights),
    PORT_FN(0x80105390, St19_actor_hold),
    PORT_LIB_FN(0x801053B8, St19_actor_place, kActorAHeights),
    PORT_FN(0x80105408, St19_actor_anim9),
    PORT_LIB_FN(0x801073CC, Obj_state9_savepos_pose, kActorBBehaviours),
    PORT_FN(0x801074A4, St19_actor_setup),
    PORT_LIB_FN(0x80107560, St19_actor_pose_high, kActorBHeights),
    PORT_LIB_FN(0x801075B4, St19_actor_pose_low, kActorBHeights),
    PORT_FN(0x80107608, St19_actor_hold),
    PORT_LIB_FN(0x80107630, St19_actor_place, kActorBHeights),
    PORT_FN(0x8010767C, St19_actor_anim9))

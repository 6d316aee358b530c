// q5_st0f's further copies of small library routines of the town NPC
// family: the release of its work, the animations by kind and the player
// nearness test.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/npc.h"

using namespace stage_common;

namespace q5_st0f {
namespace {

// The stage's names for the library routines it carries.
constexpr auto Npc_idle_anim_of_kind = Npc_gesture_anim;
constexpr auto Npc_kind_is_17 = Is_kind_17;
constexpr auto Npc_walk_anim_of_kind = Is_not_kind_57_76_77;
constexpr auto Npc_town_free = Obj_work960_release;

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

PORT_GAME_FILE(npc_town_members_copies,
    PORT_FN(0x8010132C, Npc_town_free),
    PORT_FN(0x8010379C, Npc_idle_anim_of_kind),
    PORT_FN(0x8010383C, Npc_kind_is_17),
    PORT_FN(0x8010384C, Npc_walk_anim_of_kind),
    PORT_FN(0x801038DC, Npc_player_near))

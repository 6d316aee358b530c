// q5_st12's further copies of small library routines of the town NPC set:
// the release of its work, the animations by kind and the player nearness
// test.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/npc.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// This stage's name for the release of a 960-byte work.
constexpr auto Obj_free960 = Obj_work960_release;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(npc_town_members_copies,
    PORT_FN(0x80101EC0, Obj_free960),
    PORT_FN(0x80104330, Npc_gesture_anim),
    PORT_FN(0x801043D0, Npc_stand_anim),
    PORT_FN(0x801043E0, Npc_walk_anim),
    PORT_FN(0x80104470, Npc_player_near))

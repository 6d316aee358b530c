// q5_st06's copies of the stage library's town people's patrol, wander,
// turn and wait steps, under this stage's names for them.
#include "src/stage_common/town/npc_town.h"
#include "src/stage_common/town/npc_town_moves.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The walk speeds by kind and the overlay's player nearness test; the
// steps bound here read no random table.
constexpr npc_walk_tables kNear{0x80124E7C, 0x8010BCB0, 0, 0, 0, 0};
// The wander's steps by +10.
constexpr state_table kWanderSteps{0x80125070};

constexpr auto Npc_town_patrol_walk = Npc_town_shuttle_walk;
constexpr auto Npc_town_patrol_turn = Npc_town_shuttle_uturn;
constexpr auto Npc_town_turn_to = Npc_town_shuttle_turn_about;
constexpr auto Npc_town_look_wait = Npc_town_shuttle_blocked;
constexpr auto Npc_town_walk_init = Npc_town_wander_start;
constexpr auto Npc_town_wander_box = Npc_town_wander_walk;
constexpr auto Npc_town_circle_walk = Npc_town_wander_circle;
constexpr auto Npc_town_turn_quick = Npc_town_wander_turn;
constexpr auto Npc_town_turn_about = Npc_town_wander_blocked;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(npc_town_styles_copies,
    PORT_LIB_FN(0x8010A18C, Npc_town_patrol_walk, kNear),
    PORT_LIB_FN(0x8010A360, Npc_town_patrol_turn, kNear),
    PORT_FN(0x8010A490, Npc_town_wait),
    PORT_FN(0x8010A4B8, Npc_town_turn_to),
    PORT_LIB_FN(0x8010A560, Npc_town_look_wait, kNear),
    PORT_LIB_FN(0x8010A5EC, Obj_substate_dispatch2, kWanderSteps),
    PORT_LIB_FN(0x8010A628, Npc_town_walk_init, kNear),
    PORT_LIB_FN(0x8010A8AC, Npc_town_wander_box, kNear),
    PORT_FN(0x8010AA4C, Npc_town_wait),
    PORT_LIB_FN(0x8010AA74, Npc_town_circle_walk, kNear),
    PORT_FN(0x8010AB1C, Npc_town_turn_quick),
    PORT_FN(0x8010AB80, Npc_town_turn_about),
    PORT_FN(0x8010AE70, Npc_town_facing_substate))

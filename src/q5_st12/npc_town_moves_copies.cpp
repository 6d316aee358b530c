// q5_st12's separately built choice step of the town people's wander.
#include "src/stage_common/town/npc_town_moves.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

constexpr uint32_t kNoNearnessTest = 0;  // the choice does not test the player

// Wander: walk speeds, choices, walk or run, frames.
constexpr npc_walk_tables kWander{0x801090C4, kNoNearnessTest, 0x801092D4, 0x801092F4, 0x80109314, 0};

// This stage's name for the wander's choice step.
constexpr auto Npc_town_area_pick = Npc_town_wander_decide3;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(npc_town_moves_copies,
    PORT_LIB_FN(0x80102E44, Npc_town_area_pick, kWander))

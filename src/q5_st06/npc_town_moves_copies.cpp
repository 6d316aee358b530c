// q5_st06's separately built choice steps of the town people's shuttle and
// wander.
#include "src/stage_common/town/npc_town_moves.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

constexpr uint32_t kWalkSpeeds = 0x80124E7C;
constexpr uint32_t kNoNearnessTest = 0;  // the choices do not test the player

// Shuttle: choices, frames going on, standing, turn rates of a turn about.
constexpr npc_walk_tables kShuttle{kWalkSpeeds, kNoNearnessTest, 0x80125030, 0x80125040,
                                   0x80125050, 0x80125060};
// Wander: choices, walk or run, frames.
constexpr npc_walk_tables kWander{kWalkSpeeds, kNoNearnessTest, 0x8012508C, 0x801250AC,
                                  0x801250CC, 0};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(npc_town_moves_copies,
    PORT_LIB_FN(0x8010A020, Npc_town_shuttle_decide2, kShuttle),
    PORT_LIB_FN(0x8010A684, Npc_town_wander_decide2, kWander))

// q5_st08's second forms of the talking character's two behaviour choices.
#include "src/stage_common/npc.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The loop walk's choices and its go-on, pause and turn-about timers; the
// area wander's choices, walk-or-run bytes and timers; walk speeds by class.
constexpr npc_choice_tables kLoopTables{0x801139AC, 0x801139BC, 0x801139CC, 0x801139DC,
                                        0x801137F8};
constexpr npc_wander_tables kWanderTables{0x80113A08, 0x80113A28, 0x80113A48, 0x801137F8};

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(npc_copies,
    PORT_LIB_FN(0x8010386C, Npc_loop_choose2, kLoopTables),
    PORT_LIB_FN(0x80103ED0, Npc_wander_choose2, kWanderTables))

// q5_st08's copy of the field people's action pick.
#include "src/stage_common/field/npc_action.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The choice rows, the walk speeds by class and the walk-on, stand and
// turn-back durations.
constexpr npc_action_tables kActionTables{0x80113920, 0x801137F8, 0x80113960, 0x80113970,
                                          0x80113980};

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(npc_action_copies,
    PORT_LIB_FN(0x801031A4, Npc_action_pick, kActionTables))

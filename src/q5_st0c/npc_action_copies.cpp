// q5_st0c's copy of the field people's action pick (its second form).
#include "src/stage_common/field/npc_action.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The choice rows, the walk speeds by class and the walk-on, stand and
// turn-back durations.
constexpr npc_action_tables kActionTables{0x8010D4C0, 0x8010D398, 0x8010D500, 0x8010D510,
                                          0x8010D520};

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(npc_action_copies,
    PORT_LIB_FN(0x801032C8, Npc_action_pick2, kActionTables))

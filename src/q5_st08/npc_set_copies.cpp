// q5_st08's copy of the common talking character's entries: its state
// dispatcher, its start-up and its frame, on stage 08's tables.
#include "src/stage_common/npc.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The character's states by +8; its behaviours by +9, the shadow rows and
// the talk zone its start-up stores in +16.
constexpr state_table kNpcStates{0x80113874};
constexpr npc_frame_tables kNpcFrame{0x80113880, 0x80113318, 0x80113868};

// The start-up under the name this stage's tables give it.
constexpr auto Npc_work = Npc_init;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(npc_set_copies,
    PORT_LIB_FN(0x80102B94, Obj_state_dispatch, kNpcStates),
    PORT_LIB_FN(0x80102BD0, Npc_work, kNpcFrame),
    PORT_LIB_FN(0x80102D90, Npc_main, kNpcFrame))

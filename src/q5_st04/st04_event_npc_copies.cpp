// q5_st04's copies for the event townsman: his class dispatcher and
// release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The townsman's states by +8.
constexpr state_table kEventNpcStates{0x8010C9AC};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_event_npc_copies,
    PORT_LIB_FN(0x80105474, Obj_state_dispatch2, kEventNpcStates),
    PORT_FN(0x80105794, Obj_work960_release))

// q5_st04's event townsman: his class dispatcher, set-up, frame, release,
// behaviours and talk check.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st04/st04_event_npc.h"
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
    PORT_FN(0x801054B0, St04_event_npc_init),
    PORT_FN(0x801055F0, St04_event_npc_main),
    PORT_FN(0x80105794, Obj_work960_release),
    PORT_FN(0x801057B4, St04_event_npc_turn_home),
    PORT_FN(0x801058CC, St04_event_npc_face_player),
    PORT_FN(0x80105A8C, St04_event_npc_talk_check))

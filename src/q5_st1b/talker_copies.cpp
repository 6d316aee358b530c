// q5_st1b's standing talker and the library routines among its steps.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1b/st1b_talker.h"
#include "src/stage_common/town/npc_town_moves.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The idle mode's sub-states by +10.
constexpr state_table kIdleSteps{0x8010E910};

// The stage's name for the library routine it carries.
constexpr auto Npc_town_substate_reset = Npc_town_idle_gesture_end;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(talker_copies,
    PORT_FN(0x80108D94, St1b_talker_main),
    PORT_FN(0x80108E2C, St1b_talker_init),
    PORT_FN(0x80108EDC, St1b_talker_run),
    PORT_FN(0x80109028, Obj_work1444_release),
    PORT_LIB_FN(0x80109048, Obj_substate_dispatch2, kIdleSteps),
    PORT_FN(0x80109084, St1b_talker_wait_set),
    PORT_FN(0x801090D0, St1b_talker_wait),
    PORT_FN(0x80109104, Npc_town_substate_reset),
    PORT_FN(0x80109120, St1b_talker_talk_dispatch),
    PORT_FN(0x8010915C, St1b_talker_talk_begin),
    PORT_FN(0x80109228, St1b_talker_talk_face),
    PORT_FN(0x801092C8, St1b_talker_talk_gesture),
    PORT_FN(0x80109358, St1b_talker_turn_back),
    PORT_FN(0x801093EC, St1b_talker_talk_check))

// q5_st1b's copies of the library routines among its standing talker's
// steps.
#include "src/stage_common/enemy_conventions.h"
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
    PORT_FN(0x80109028, Obj_work1444_release),
    PORT_LIB_FN(0x80109048, Obj_substate_dispatch2, kIdleSteps),
    PORT_FN(0x80109104, Npc_town_substate_reset))

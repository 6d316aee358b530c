// q5_st12's small routines between its town strollers' states: the
// release, the return to state 1, the turn step, the talk start and the
// landing step.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/walkers.h"

namespace q5_st12 {
namespace {

// The talk point the camera looks at when a stroller starts a talk.
constexpr stage_common::talk_point kStrollerTalkPoint{0x8010E56C};

constexpr auto Obj_free960 = stage_common::Obj_work960_release;
constexpr auto Obj_state1_set = stage_common::Ambler_resume;
constexpr auto Walker_turn_step_set = stage_common::Walker_turn_step_set;
constexpr auto Npc_talk_start = stage_common::Npc_talk_start;
constexpr auto Obj_gravity_land = stage_common::Obj_gravity_land;

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(stroller_rows_copies,
    PORT_FN(0x80105974, Obj_free960),
    PORT_FN(0x80105F78, Obj_state1_set),
    PORT_FN(0x801063F8, Walker_turn_step_set),
    PORT_LIB_FN(0x80106474, Npc_talk_start, kStrollerTalkPoint),
    PORT_FN(0x8010652C, Obj_gravity_land))

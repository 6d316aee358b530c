// q5_st1c's copies of the stage library's routines beside its museum: the
// clear of the room event word, the curator's behaviour dispatcher and the
// release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/room_step.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1c {
namespace {

using namespace stage_common;

// The curator's behaviours (+9): idle, greeting, taking over.
constexpr state_table kCuratorBehaviours{0x8010446C};

constexpr auto Room_event_word_clear = Room_step_clear;

}  // namespace
}  // namespace q5_st1c

using namespace q5_st1c;

PORT_GAME_FILE(st1c_museum_copies,
    PORT_FN(0x801001D0, Room_event_word_clear),
    PORT_LIB_FN(0x80103400, Obj_state9_dispatch2, kCuratorBehaviours),
    PORT_FN(0x8010343C, Obj_work960_release))

// q5_st1c's own routines: the room start-up, the rooms' spawns by the
// museum's rank, the curator and the exhibits.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/room_step.h"
#include "src/q5_st1c/st1c_museum.h"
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
    PORT_FN(0x8010008C, St1c_room_init),
    PORT_FN(0x801001D0, Room_event_word_clear),
    PORT_FN(0x80100234, St1c_room_group_spawn),
    PORT_FN(0x801002B0, St1c_room_exhibits_spawn),
    PORT_FN(0x80100360, St1c_donation_rank),
    PORT_FN(0x80102DF8, St1c_pending_item),
    PORT_FN(0x80102E3C, St1c_curator_init),
    PORT_FN(0x80102F50, St1c_curator_idle),
    PORT_FN(0x80102FD0, St1c_curator_greet),
    PORT_FN(0x80103178, St1c_curator_accept),
    PORT_LIB_FN(0x80103400, Obj_state9_dispatch2, kCuratorBehaviours),
    PORT_FN(0x8010343C, Obj_work960_release),
    PORT_FN(0x8010345C, St1c_curator_main),
    PORT_FN(0x801034C8, St1c_exhibit))

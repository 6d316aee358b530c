// q5_st1b's copies of the stage library's routines beside its events: the
// dispatcher of the carry to room 7 and the cut runners of their scripts.
#include "src/stage_common/event_support.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The carry's steps by the event state's +4.
constexpr state_table kCarrySteps{0x8010C574};

// The stage's name for the library routine it carries.
constexpr auto Event_step_call2 = Event_step_call;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_events_copies,
    PORT_FN(0x8010022C, Event_step_call2),
    PORT_LIB_FN(0x8010076C, Obj_state4_dispatch2, kCarrySteps),
    PORT_FN(0x80101C70, Event_step_call2),
    PORT_FN(0x80102294, Event_step_call2))

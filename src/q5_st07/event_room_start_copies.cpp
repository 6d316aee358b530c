// q5_st07's copies of the event rooms' start-up and room control: the room
// set-up, the room routines, the sequence event's handler and the room change.
#include "src/stage_common/event_room_start.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The sequence event's three routines by the event state's routine byte:
// begin, play, end.
constexpr state_table kSequenceRoutines{0x80105B80};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(event_room_start_copies,
    PORT_ROW(0x801000B0, st07::Stage_room_init, event_room_start::Stage_room_init),
    PORT_ROW(0x80100270, St07_room_event10_start, Event_room_event10_start),
    PORT_ROW(0x801002CC, St07_room_event_start, Event_room_event_start),
    PORT_LIB_FN(0x80100330, Obj_state4_dispatch, kSequenceRoutines),
    PORT_ROW(0x80100CCC, St07_nop, Event_room_nop),
    PORT_ROW(0x80100CD4, St07_room_change, Event_room_change))

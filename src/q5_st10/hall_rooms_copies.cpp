// q5_st10's copies of the stage library's hall room routines: the marker
// one-shot and the two hand-overs to the room-event routines.
#include "src/stage_common/hall_rooms.h"
#include "src/stage_common/town/town_stage.h"

using namespace stage_common;

namespace q5_st10 {
namespace {

// The field stages' name for the one-shot that only marks the room done.
constexpr auto Map_part_done_mark2 = Map_part_trigger5;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(hall_rooms_copies,
    PORT_FN(0x80100A28, Map_part_done_mark2),
    PORT_FN(0x80100B94, Room_event_routines_on),
    PORT_FN(0x80100BB4, Room_event_routines_on))

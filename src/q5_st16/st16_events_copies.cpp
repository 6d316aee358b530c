// q5_st16's events, the library's part: the room-event clear, the two
// room events' starts and the empty routines beside them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sequence_event.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

constexpr room_event kEvent49{49};
constexpr room_event kEvent50{50};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(st16_events_copies,
    PORT_FN(0x80100270, Stage_room_event_clear),
    PORT_LIB_FN(0x801002D4, St16_event49_start, kEvent49),
    PORT_FN(0x80100320, Obj_nop),
    PORT_LIB_FN(0x80100328, St16_event50_start, kEvent50),
    PORT_FN(0x80100A74, Obj_nop))

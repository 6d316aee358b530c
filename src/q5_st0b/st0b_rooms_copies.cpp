// q5_st0b's room set-up, event reset and room routines.
#include "src/q5_st0b/st0b_rooms.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_rooms_copies,
    PORT_FN(0x801003E4, st0b::Stage_room_init),
    PORT_FN(0x80100570, St0b_room_event_reset),
    PORT_FN(0x801005EC, St0b_room_events_33_38),
    PORT_FN(0x8010069C, St0b_room_event_35),
    PORT_FN(0x801006F0, St0b_room_event_39))

// q5_st15's sequence: the room routine, the event, its room change, the
// script routines and the play-time screen.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sequence_event.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The scene set-up the event calls.
constexpr st15_event kEvent{0x80100A84};
// The room routine's event.
constexpr room_event kEvent74{74};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(st15_sequence_copies,
    PORT_FN(0x80100200, Stage_room_event_clear),
    PORT_LIB_FN(0x80100264, St15_event74_start, kEvent74),
    PORT_FN(0x801002B0, Obj_nop),
    PORT_ROW(0x801002B8, St15_room_change, Sequence_room_change),
    PORT_ROW(0x8010031C, St15_script_a1, Sequence_script_a1),
    PORT_ROW(0x801003A0, St15_script_a2, Sequence_script_a2),
    PORT_ROW(0x801004A0, St15_script_a3, Sequence_script_a3),
    PORT_ROW(0x801004EC, St15_script_a4, Sequence_script_a4),
    PORT_FN(0x80100534, Event_script_cast0_set4),
    PORT_ROW(0x8010055C, St15_script_a5, Sequence_script_a5),
    PORT_ROW(0x80100610, St15_script_a6, Sequence_script_a6),
    PORT_ROW(0x80100758, St15_script_a7, Sequence_script_a7),
    PORT_ROW(0x801007B8, St15_script_a8, Sequence_script_a8),
    PORT_ROW(0x801007E0, St15_script_a9, Sequence_script_a9),
    PORT_ROW(0x801008BC, St15_script_time_show, Sequence_script_time_show),
    PORT_LIB_ROW(0x80100B34, St15_event_a, Sequence_event_a, kEvent))

// q5_st13's room routines of the stage library: the room-entry spawns, the
// hand-over flag, the four-phase objects and an empty routine.
#include "src/stage_common/room_progress.h"
#include "src/stage_common/event_room_start.h"
#include "src/stage_common/stage_start.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The first visit's spawn record, and the phase objects' routine.
constexpr room_entry_spawns kPhaseStart{0x8011738C, 0x801009C8};
// The phase counts (room 13's after the others'), the other rooms' records
// and room 13's.
constexpr phase_objects kPhaseObjects{0x801174F8, 0x801173A0, 0x80117440, 13};
constexpr auto Stage_nop = Event_room_nop;
constexpr auto St13_room_phase_start = Room_entry_spawn_check;
constexpr auto St13_room_phase_resume = Room_entry_spawn_if_set;
constexpr auto Room_flag511_set = Sce_flag_on_511;
constexpr auto St13_phase_objects_set = Phase_objects_set;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(st13_rooms_copies,
    PORT_FN(0x80100800, Stage_nop),
    PORT_LIB_FN(0x801008A8, St13_room_phase_start, kPhaseStart),
    PORT_LIB_FN(0x80100920, St13_room_phase_resume, kPhaseStart),
    PORT_FN(0x80100968, Room_flag511_set),
    PORT_LIB_FN(0x801009C8, St13_phase_objects_set, kPhaseObjects))

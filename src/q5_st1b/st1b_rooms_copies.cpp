// q5_st1b's copies of the stage library's room routines: the flag pairs'
// event start, the one-shot spawn triggers, the phase objects, the end of
// the room entry and the empty routines among them.
#include "src/q5_st1b/st1b_rooms.h"
#include "src/stage_common/room_progress.h"
#include "src/stage_common/event_room_start.h"
#include "src/stage_common/stage_start.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The rooms' flag pairs and phase objects.
using q5_st1b::kFlagPairs;
using q5_st1b::kPhaseObjects;
// The spawn descriptors of the one-shot triggers.
constexpr spawn_group kGroupC0{0x8010D8C0}, kGroupC8{0x8010D8C8}, kGroupD0{0x8010D8D0},
    kGroupD8{0x8010D8D8}, kGroupE0{0x8010D8E0}, kGroupE8{0x8010D8E8}, kGroupF0{0x8010D8F0},
    kGroupF8{0x8010D8F8}, kGroup100{0x8010D900}, kGroup108{0x8010D908}, kGroup110{0x8010D910},
    kGroup118{0x8010D918}, kGroup128{0x8010D928}, kGroup138{0x8010D938};

// The stage's names for the library routines it carries.
constexpr auto Stage_nop = Event_room_nop;
constexpr auto Room_entry_done = Sce_flag_on_511;
constexpr auto St1b_phase_objects_set = Phase_objects_set;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_rooms_copies,
    PORT_FN(0x8010021C, Stage_nop),
    PORT_FN(0x80100224, Stage_nop),
    PORT_LIB_FN(0x80100A20, Stage_room_event_init3, kFlagPairs),
    PORT_LIB_FN(0x80100B30, Map_part_trigger4, kGroup138),
    PORT_FN(0x80100CE4, Stage_nop),
    PORT_FN(0x80100CEC, Stage_nop),
    PORT_FN(0x80100CF4, Stage_nop),
    PORT_FN(0x80100D68, Stage_nop),
    PORT_FN(0x80100D70, Stage_nop),
    PORT_LIB_FN(0x80100D78, Map_part_trigger2, kGroupC0),
    PORT_LIB_FN(0x80100DC4, Map_part_trigger2, kGroupE0),
    PORT_LIB_FN(0x80100E10, Map_part_trigger2, kGroup100),
    PORT_FN(0x80100E5C, Stage_nop),
    PORT_LIB_FN(0x80100EE8, Map_part_trigger2, kGroup128),
    PORT_FN(0x80100F34, Stage_nop),
    PORT_LIB_FN(0x80100F3C, Map_part_trigger2, kGroupC8),
    PORT_LIB_FN(0x80100F88, Map_part_trigger2, kGroupE8),
    PORT_LIB_FN(0x80100FD4, Map_part_trigger2, kGroup108),
    PORT_LIB_FN(0x80101020, Map_part_trigger2, kGroupD0),
    PORT_LIB_FN(0x8010106C, Map_part_trigger2, kGroupF0),
    PORT_LIB_FN(0x801010B8, Map_part_trigger2, kGroup110),
    PORT_FN(0x80101104, Map_part_trigger5),
    PORT_LIB_FN(0x80101120, Map_part_trigger2, kGroup128),
    PORT_LIB_FN(0x8010116C, Map_part_trigger2, kGroupD8),
    PORT_LIB_FN(0x801011B8, Map_part_trigger2, kGroupF8),
    PORT_LIB_FN(0x80101204, Map_part_trigger2, kGroup118),
    PORT_FN(0x8010155C, Room_entry_done),
    PORT_LIB_FN(0x8010157C, St1b_phase_objects_set, kPhaseObjects))

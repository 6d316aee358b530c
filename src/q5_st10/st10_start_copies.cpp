// q5_st10's room start-up: the room set-up and room-event start, the
// event-99 room routine, the empty room routines and the one-shot spawners
// that count the room step up.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/field_stage.h"
#include "src/q5_st10/st10_start.h"
#include "src/stage_common/stage_start.h"

using namespace stage_common;
using namespace stage_common::st10;

namespace q5_st10 {
namespace {

// The one-shot spawners' groups, in the routines' order.
constexpr spawn_group kRiseGroupA{0x80110084};
constexpr spawn_group kRiseGroupB{0x80110054};
// The room tables' routine that does nothing.
constexpr auto Room_routine_none = Obj_nop;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(st10_start_copies,
    PORT_FN(0x80100354, St10_room_init),
    PORT_FN(0x801006B0, St10_room_event_init),
    PORT_FN(0x8010079C, St10_event99_trigger),
    PORT_FN(0x80100838, Room_routine_none),
    PORT_LIB_FN(0x80100894, Map_part_trigger3, kRiseGroupA),
    PORT_LIB_FN(0x801008E8, Map_part_trigger3, kRiseGroupB),
    PORT_FN(0x8010093C, Room_routine_none))

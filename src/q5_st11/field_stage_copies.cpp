// q5_st11's room start-up, its room-event start and its one-shot spawners.
#include "src/stage_common/field/field_stage.h"

using namespace stage_common;

namespace q5_st11 {
namespace {

// The room start-up's tables (backgrounds, placements, exits, light
// numbers, lights, environments) and the room-event start it ends with.
constexpr uint32_t kRoomEventInit = 0x80100284;
constexpr field_room_start kRoomStart{
    {0x80109768, 0x801097BC, 0x80109820, 0x801098E4, 0x8010984C, 0x80109824}, kRoomEventInit};
// The room-event start's flag list and its mode records by event.
constexpr room_event_tables kRoomEvents{0x80109BB4, 0x80109BBC};
// The one-shot spawners' groups, in the routines' order.
constexpr spawn_group kGroupA{0x80109B8C};
constexpr spawn_group kGroupB{0x80109B94};
constexpr spawn_group kGroupC{0x80109B9C};
constexpr spawn_group kGroupD{0x80109BA4};
constexpr spawn_group kGroupE{0x80109BAC};

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(field_stage_copies,
    PORT_LIB_FN(0x8010011C, Stage_room_init3, kRoomStart),
    PORT_LIB_FN(0x80100284, Stage_room_event_init2, kRoomEvents),
    PORT_LIB_FN(0x80100370, Map_part_trigger3, kGroupA),
    PORT_LIB_FN(0x80100428, Map_part_trigger3, kGroupB),
    PORT_LIB_FN(0x8010047C, Map_part_trigger3, kGroupC),
    PORT_LIB_FN(0x801004D0, Map_part_trigger3, kGroupD),
    PORT_LIB_FN(0x80100524, Map_part_trigger3, kGroupE))

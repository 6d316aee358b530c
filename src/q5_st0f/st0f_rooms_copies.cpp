// q5_st0f's start-up and rooms: the room set-up, the room hook and the
// room routines the stage data names by address.
#include "src/stage_common/hall_rooms.h"
#include "src/stage_common/town/town_stage.h"

using namespace stage_common;

namespace q5_st0f {
namespace {

// The room hook's routines by room, and by room event the lists of event
// routines by room.
constexpr room_hook_tables kRoomHook{0x80104E24, 0x80104DE4};

// The event spawn groups the one-shot routines spawn.
constexpr spawn_group kGroup50{0x80105850};
// The suffix of each name is the low byte of its address, and the addresses climb by 8 without a
// gap, so 0x80105858 is kGroup58 and the next is kGroup60. A changed address needs a changed name.
// Two rows below bind this group, both through Map_part_trigger2.
constexpr spawn_group kGroup58{0x80105858};
constexpr spawn_group kGroup60{0x80105860};
constexpr spawn_group kGroup68{0x80105868};
constexpr spawn_group kGroup70{0x80105870};
constexpr spawn_group kGroup78{0x80105878};
constexpr spawn_group kGroup80{0x80105880};
// These constants follow address order, not the order of the rows: this group is bound at
// 0x80100400, straight after kGroup68.
constexpr spawn_group kGroup88{0x80105888};
constexpr spawn_group kGroup90{0x80105890};
constexpr spawn_group kGroup98{0x80105898};
// Four rows share this group, at 0x801004D4, 0x801005D8, 0x801006DC and 0x801007E0, so a new
// address here moves all four.
constexpr spawn_group kGroupA0{0x801058A0};
constexpr spawn_group kGroupA8{0x801058A8};
// From here to kGroupF0 each group is bound by a single row.
constexpr spawn_group kGroupB0{0x801058B0};
constexpr spawn_group kGroupB8{0x801058B8};
constexpr spawn_group kGroupC0{0x801058C0};
// This group and the next two go to Map_part_trigger2, while the three after them go to
// Map_part_trigger6.
constexpr spawn_group kGroupC8{0x801058C8};
constexpr spawn_group kGroupD0{0x801058D0};
constexpr spawn_group kGroupD8{0x801058D8};
constexpr spawn_group kGroupE0{0x801058E0};
constexpr spawn_group kGroupE8{0x801058E8};
// One more step of 8 gives 0x801058F8, which town_stage_copies.cpp binds as the room's flag list,
// so the run of groups ends here.
constexpr spawn_group kGroupF0{0x801058F0};

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;
using hall_rooms::Map_part_trigger6;
using hall_rooms::Room_routine_none;

// Rows rise by address, and a routine found at several addresses needs a row for each, even where
// body and group are the same: Map_part_trigger6 with kGroup70 stands at both 0x80100580 and
// 0x80100684. Merging such rows would leave one address without a routine. The step from
// 0x80100354 to 0x801003A8 skips 0x8010035C, which town_stage_copies.cpp binds to
// Map_part_trigger2 with its own group.
PORT_GAME_FILE(st0f_rooms_copies,
    PORT_ROW(0x801000CC, st0f::Stage_room_init, hall_rooms::Stage_room_init),
    PORT_LIB_FN(0x8010025C, Stage_room_hook, kRoomHook),
    PORT_LIB_FN(0x801002FC, Map_part_trigger6, kGroup60),
    PORT_FN(0x80100354, Room_routine_none),
    PORT_LIB_FN(0x801003A8, Map_part_trigger6, kGroup68),
    PORT_LIB_FN(0x80100400, Map_part_trigger6, kGroup88),
    PORT_FN(0x80100458, Room_routine_none),
    PORT_LIB_FN(0x80100460, Map_part_trigger2, kGroup50),
    PORT_ROW(0x801004AC, st0f::Map_part_done_mark, hall_rooms::Map_part_done_mark),
    PORT_LIB_FN(0x801004D4, Map_part_trigger6, kGroupA0),
    PORT_FN(0x8010052C, Room_routine_none),
    PORT_LIB_FN(0x80100534, Map_part_trigger2, kGroup58),
    PORT_LIB_FN(0x80100580, Map_part_trigger6, kGroup70),
    PORT_LIB_FN(0x801005D8, Map_part_trigger6, kGroupA0),
    PORT_FN(0x80100630, Room_routine_none),
    PORT_LIB_FN(0x80100638, Map_part_trigger2, kGroup58),
    PORT_LIB_FN(0x80100684, Map_part_trigger6, kGroup70),
    PORT_LIB_FN(0x801006DC, Map_part_trigger6, kGroupA0),
    PORT_FN(0x80100734, Room_routine_none),
    PORT_LIB_FN(0x8010073C, Map_part_trigger2, kGroup90),
    PORT_LIB_FN(0x80100788, Map_part_trigger6, kGroup78),
    PORT_LIB_FN(0x801007E0, Map_part_trigger6, kGroupA0),
    PORT_FN(0x80100838, Room_routine_none),
    PORT_LIB_FN(0x80100840, Map_part_trigger2, kGroup90),
    PORT_LIB_FN(0x8010088C, Map_part_trigger6, kGroup78),
    PORT_LIB_FN(0x801008E4, Map_part_trigger6, kGroupA8),
    PORT_LIB_FN(0x8010093C, Map_part_trigger2, kGroup98),
    PORT_LIB_FN(0x80100988, Map_part_trigger6, kGroup80),
    PORT_LIB_FN(0x801009E0, Map_part_trigger6, kGroupA8),
    PORT_LIB_FN(0x80100A38, Map_part_trigger2, kGroup98),
    PORT_LIB_FN(0x80100A84, Map_part_trigger6, kGroup80),
    PORT_LIB_FN(0x80100ADC, Map_part_trigger6, kGroupB0),
    PORT_LIB_FN(0x80100B34, Map_part_trigger2, kGroupC8),
    PORT_LIB_FN(0x80100B80, Map_part_trigger6, kGroupE0),
    PORT_LIB_FN(0x80100BD8, Map_part_trigger6, kGroupB8),
    PORT_LIB_FN(0x80100C30, Map_part_trigger2, kGroupD0),
    PORT_LIB_FN(0x80100C7C, Map_part_trigger6, kGroupE8),
    PORT_LIB_FN(0x80100CD4, Map_part_trigger6, kGroupC0),
    PORT_LIB_FN(0x80100D2C, Map_part_trigger2, kGroupD8),
    PORT_LIB_FN(0x80100D78, Map_part_trigger6, kGroupF0),
    PORT_ROW(0x80100DD0, st0f::Room_event_spawn1, hall_rooms::Room_event_spawn1),
    PORT_ROW(0x80100E3C, st0f::Room_event_spawn2, hall_rooms::Room_event_spawn2),
    PORT_FN(0x80100F54, Room_event_routines_on))

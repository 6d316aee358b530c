// q5_st04's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The room hook's routines by room, and per event a table of routines by
// room.
constexpr room_hook_tables kRoomHook{0x8010AF2C, 0x8010AEEC};
// The routines by +4 of the stage's objects.
constexpr state_table kObjectRoutines{0x8010AFC0};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x801004F4, Stage_room_hook, kRoomHook),
    PORT_FN(0x80100AE0, Map_part_trigger5),
    PORT_LIB_FN(0x80101B44, Obj_state4_dispatch2, kObjectRoutines),
    PORT_FN(0x80109FDC, Obj_state_set1))

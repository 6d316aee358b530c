// q5_st14's copies of the stage library's room control object and room
// object lists, and its room event start-up.
#include "src/stage_common/room_obj.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The room lists of stage 0E (gated) and stage 14 (plain), by room.
constexpr room_obj_lists kRoomLists{0x80115678, 0x80115684};
// The room event start-up: keyframe list and event actor records.
constexpr room_event_tables kRoomEvents{0x80114FFC, 0x80115004};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(room_obj_copies,
    PORT_LIB_FN(0x801003B0, Stage_room_event_init4, kRoomEvents),
    PORT_LIB_FN(0x80103DA4, Room_obj_ctrl, kRoomLists),
    PORT_FN(0x80104058, Room_obj_list_spawn_flagged),
    PORT_FN(0x80104314, Room_obj_list_spawn))

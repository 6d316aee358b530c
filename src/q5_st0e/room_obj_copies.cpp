// q5_st0e's copies of the stage library's room control object and room
// object lists.
#include "src/stage_common/room_obj.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The room lists of stage 0E (gated) and stage 14 (plain), by room.
constexpr room_obj_lists kRoomLists{0x801107D4, 0x801107E0};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(room_obj_copies,
    PORT_LIB_FN(0x8010C6B4, Room_obj_ctrl, kRoomLists),
    PORT_FN(0x8010C968, Room_obj_list_spawn_flagged),
    PORT_FN(0x8010CC24, Room_obj_list_spawn))

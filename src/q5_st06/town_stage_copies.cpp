// q5_st06's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The room routines by room, and per room variant the address of a table of
// scene-mode routines by room.
constexpr room_hook_tables kRoomHook{0x80122650, 0x80122610};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x80100764, Stage_room_hook, kRoomHook),
    PORT_FN(0x80100D78, Map_part_trigger5))

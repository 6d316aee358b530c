// q5_st1c's copies of the stage library's town stage framework.
#include "src/stage_common/town/town_stage.h"

namespace q5_st1c {
namespace {

using namespace stage_common;

// Per event, a table of room routines by room.
constexpr phase_tables kRoomHook{0x80103C84};

}  // namespace
}  // namespace q5_st1c

using namespace q5_st1c;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x801001E0, Stage_room_hook4, kRoomHook))

// q5_st0a's copy of the stage library's room event set-up.
#include "src/q5_st0a/st0a_arena.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The map-part list and the part states by progress byte.
constexpr room_event_tables kRoomEvents{0x80114EE8, 0x80114EF0};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(town_stage_copies,
    PORT_LIB_FN(0x801004E4, Stage_room_event_init, kRoomEvents))

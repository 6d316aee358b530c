// q5_st0a's spine: the room event set-up, the arena's room routine, the
// empty room routines, the arena and exit watches and the prop model.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0a/st0a_arena.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The map-part list and the part states by progress byte.
constexpr room_event_tables kRoomEvents{0x80114EE8, 0x80114EF0};
// The arena's spawn group; the watches are class 13, subtype 0 and 1.
constexpr arena_events kArena{0x80114EB8, 13, 269};
// The prop model's scale vector in the private data.
constexpr prop_model kProp{0x807E0014};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_arena_copies,
    PORT_LIB_FN(0x801004E4, Stage_room_event_init, kRoomEvents),
    PORT_FN(0x80100584, Obj_nop),
    PORT_LIB_FN(0x8010058C, St0a_arena_events, kArena),
    PORT_FN(0x801006D4, Obj_nop),
    PORT_FN(0x801006DC, Obj_nop),
    PORT_FN(0x801006E4, Obj_nop),
    PORT_FN(0x801006EC, Obj_nop),
    PORT_FN(0x80114268, St0a_arena_watch),
    PORT_FN(0x801143F8, St0a_exit_watch),
    PORT_LIB_FN(0x80114580, St0a_prop_model, kProp))

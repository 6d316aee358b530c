// q5_st1d's room start-up, the room routines' step clear, the clear
// watches of rooms 0 to 2 and the room tables' empty routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/room_step.h"
#include "src/q5_st1d/st1d_rooms.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// Each room's done flag, and the flag its clear object sets.
constexpr room_clear_flags kRoom0Flags{102, 1558};
constexpr room_clear_flags kRoom1Flags{103, 1559};
constexpr room_clear_flags kRoom2Flags{104, 1560};

// This stage's names.
constexpr auto Room_event_word_clear = Room_step_clear;
constexpr auto St1d_room_clear_watch0 = St1d_room_clear_watch;
constexpr auto St1d_room_clear_watch1 = St1d_room_clear_watch;
constexpr auto St1d_room_clear_watch2 = St1d_room_clear_watch;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_rooms_copies,
    PORT_FN(0x801002F8, St1d_room_init),
    PORT_FN(0x80100460, Room_event_word_clear),
    PORT_LIB_FN(0x801004C4, St1d_room_clear_watch0, kRoom0Flags),
    PORT_LIB_FN(0x80100554, St1d_room_clear_watch1, kRoom1Flags),
    PORT_LIB_FN(0x801005E4, St1d_room_clear_watch2, kRoom2Flags),
    PORT_FN(0x80100674, Obj_nop),
    PORT_FN(0x8010067C, Obj_nop),
    PORT_FN(0x80100684, Obj_nop))

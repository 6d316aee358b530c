// q5_st0e's start-up and rooms: the room set-up, the room routines and the
// release and empty states of the stage's objects.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0e/st0e_rooms.h"

using namespace stage_common;
using namespace stage_common::st0e;

namespace q5_st0e {
namespace {

// The stage's names for the pools' release routines and the empty state.
constexpr auto Work960_release = Obj_work960_release;
constexpr auto Empty_routine = Obj_nop;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_rooms_copies,
    PORT_FN(0x80100174, Stage_room_init),
    PORT_FN(0x8010030C, Room_routine_reset),
    PORT_FN(0x80100370, St0e_room_watch),
    PORT_FN(0x80100474, Room_exit_watch),
    PORT_FN(0x801004A4, Room_exit_watch),
    PORT_FN(0x801004D4, Room_exit_watch),
    PORT_FN(0x80100504, Room_exit_watch),
    PORT_FN(0x80100534, Room_exit_watch),
    PORT_FN(0x80101D00, Work960_release),
    PORT_FN(0x801031D0, Work960_release),
    PORT_FN(0x8010B4C4, Empty_routine))

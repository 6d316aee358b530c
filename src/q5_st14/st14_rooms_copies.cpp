// q5_st14's start-up and room routines: the room set-up, the lift rooms'
// exit watch, the plain exit watch and the progress room.
#include "src/stage_common/rot_tile_room.h"
#include "src/q5_st14/st14_rooms.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// Per room: placement lists, exit words, light indexes into the 8-byte
// light records, 40-byte environment records (no background lists);
// minimap words; the room event ids and records by room set.
constexpr st14_start_tables kStart{
    {0, 0x80114C64, 0x80114E70, 0x80114F7C, 0x80114F4C, 0x80114E84},
    0x80113F94,
    {0x80114FFC, 0x80115004}};
// The boss area, the room event ids, records 12 and 13, and the spawn
// record of the progress room's first step.
constexpr st14_progress_tables kProgress{0x80114FF8, 0x80114FFC, 0x80115064, 0x8011506C,
                                         0x80115074};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

// The plain exit watch is the same code as the rotating-tile rooms' hook:
// event 0 while flag 1968 is set.
PORT_GAME_FILE(st14_rooms_copies,
    PORT_LIB_FN(0x80100250, st14::Stage_room_init, kStart),
    PORT_FN(0x80100448, St14_room_lift_exit),
    PORT_FN(0x801004B4, Rot_tile_room_hook),
    PORT_FN(0x801004E4, Rot_tile_room_hook),
    PORT_FN(0x80100514, St14_room_lift_exit),
    PORT_LIB_FN(0x80100580, St14_room_progress, kProgress))

// q5_st09's start-up: the room set-up, the room-entry marks, the
// rotating-tile rooms' hook and the scene camera's frame step.
#include "src/q5_st09/event_cut.h"
#include "src/stage_common/rot_tile_room.h"
#include "src/q5_st09/st09_start.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Per room: placement lists, second map words, light indexes into the
// 8-byte light records, 40-byte environment records (no background lists);
// minimap words; the data bytes of rooms 0, 1 and 2.
constexpr st09_start_tables kStart{
    {0, 0x8011D488, 0x8011DAAC, 0x8011DC90, 0x8011DC38, 0x8011DAD0},
    0x8011BBB4,
    0x8011D4B2,
    0x8011D542,
    0x8011D67B};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_start_copies,
    PORT_LIB_FN(0x80100398, st09::Stage_room_init, kStart),
    PORT_FN(0x801005F4, St09_room_event_init),
    PORT_FN(0x8010071C, Rot_tile_room_hook),
    PORT_FN(0x80100AF8, Event_cut_step))

// q5_st00's start-up: the room set-up of its five rooms, the scene
// trigger, and the 960-byte work's self-release.
#include "src/stage_common/ruin_start.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Per room: background model lists, placement lists, exit words, light
// indexes into the 8-byte light records, 40-byte environment records;
// minimap words; the trigger list.
constexpr st00_start_tables kStart{
    {0x8011A6F0, 0x8011AB3C, 0x8011AC40, 0x8011ADE4, 0x8011AD1C, 0x8011AC54},
    0x8011A0FC,
    0x8011ADF8};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_start_copies,
    PORT_LIB_FN(0x8010038C, Stage_room_init, kStart),
    PORT_LIB_ROW(0x80100598, St00_event_trigger, Ruin_start_event_trigger, kStart),
    PORT_FN(0x80102864, Obj_work960_release_self))

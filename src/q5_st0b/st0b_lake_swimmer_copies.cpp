// q5_st0b's lake swimmer: its frame, modes, swimming, hits and behaviours.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0b/st0b_lake_swimmer.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

// Joins the functions of the swimmer's frame and of its behaviours under the same addresses as
// their own lists, and adds the release. Act selects that one by setting kObjState to 2, and main
// then calls it through the mode table on the next frame.
PORT_GAME_FILE(st0b_lake_swimmer_copies,
    PORT_FN(0x8010B4BC, Lake_swimmer_main),
    PORT_FN(0x8010B6D8, Lake_swimmer_init),
    PORT_FN(0x8010B8D4, Lake_swimmer_colour_set),
    PORT_FN(0x8010B914, Lake_swimmer_act),
    PORT_FN(0x8010BAFC, Lake_swimmer_damage),
    PORT_FN(0x8010BBA0, Lake_swimmer_swim),
    PORT_FN(0x8010BE88, Lake_swimmer_bob),
    PORT_FN(0x8010BED8, Lake_swimmer_emerge),
    PORT_FN(0x8010C060, Lake_swimmer_watch),
    PORT_FN(0x8010C1EC, Lake_swimmer_attack),
    PORT_FN(0x8010C264, Lake_swimmer_volley),
    PORT_FN(0x8010C3B0, Lake_swimmer_spit),
    PORT_FN(0x8010C69C, Lake_swimmer_leave),
    PORT_FN(0x8010C8C0, Lake_swimmer_die),
    PORT_FN(0x8010CC38, Obj_work960_release))  // mode 2

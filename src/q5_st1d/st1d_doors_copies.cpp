// q5_st1d's cell models and doors: the two classes' frame routines and
// spawners, the doors' states and the release of their works.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1d/st1d_doors.h"

using namespace stage_common;

PORT_GAME_FILE(st1d_doors_copies,
    PORT_FN(0x80111300, St1d_cell_model_obj),
    PORT_FN(0x801113A4, St1d_cell_model_spawn),
    PORT_FN(0x8011174C, St1d_door_obj),
    PORT_FN(0x80111830, St1d_door_init),
    PORT_FN(0x801118E0, St1d_door_wait),
    PORT_FN(0x80111AF0, St1d_door_open),
    PORT_FN(0x80111BA8, St1d_door_hold),
    PORT_FN(0x80111BEC, St1d_door_close),
    PORT_FN(0x80111C1C, St1d_door_exit),
    PORT_FN(0x80111D4C, Obj_work80_release),
    PORT_FN(0x80111D78, St1d_door_spawn))

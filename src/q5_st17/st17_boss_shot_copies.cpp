// q5_st17's boss shots: class routine, states and the three flights.
#include "src/q5_st17/st17_boss_shot.h"

using namespace stage_common;

PORT_GAME_FILE(st17_boss_shot_copies,
    PORT_FN(0x80111A7C, St17_boss_shot_main),
    PORT_FN(0x80111AB8, St17_boss_shot_init),
    PORT_FN(0x80111D54, St17_boss_shot_run),
    PORT_FN(0x80111E80, St17_boss_shot_burst),
    PORT_FN(0x80111F2C, St17_boss_shot_straight),
    PORT_FN(0x80111FCC, St17_boss_shot_dive),
    PORT_FN(0x801121CC, St17_boss_shot_homing),
    PORT_FN(0x80112748, St17_boss_shot_hit))

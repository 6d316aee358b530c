// q5_st0b's copies of the stage library's lake battle event: start-up, shared
// routines and scripts.
#include "src/stage_common/lake_battle.h"

using namespace stage_common;

PORT_GAME_FILE(lake_battle_copies,
    PORT_FN(0x80116728, Lake_battle_start),
    PORT_FN(0x80116A68, Eve_work_release),
    PORT_FN(0x80117938, Lake_carrier_spawn),
    PORT_FN(0x80117A74, Lake_foe_spawn),
    PORT_FN(0x80117B14, Lake_battle_mark_passed),
    PORT_FN(0x80117C50, Lake_battle_enemy_spawn),
    PORT_FN(0x80117DD8, Lake_battle_gauge_check),
    PORT_FN(0x80117E2C, Lake_battle_music_switch))

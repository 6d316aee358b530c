// q5_st05's copies of the twin shots and the facing test.
#include "src/stage_common/field/twin_shots.h"

using namespace stage_common;

PORT_GAME_FILE(twin_shots_copies,
    PORT_FN(0x8011986C, Obj_fire_twin_shots),
    PORT_FN(0x80119D90, Obj_facing_player))

// q5_st04's townsfolk: the family's class, state and behaviour routines,
// its pick, talk check and damage step, and the release of its work.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st04/st04_townsfolk.h"

using namespace stage_common;

PORT_GAME_FILE(st04_townsfolk_copies,
    PORT_FN(0x801065FC, St04_townsfolk_main),
    PORT_FN(0x801067A8, St04_townsfolk_init),
    PORT_FN(0x80106918, St04_townsfolk_walker_state),
    PORT_FN(0x80106A24, St04_townsfolk_loiter_state),
    PORT_FN(0x80106B28, St04_townsfolk_idle_state),
    PORT_FN(0x80106BCC, Obj_work960_release),
    PORT_FN(0x80106BEC, St04_townsfolk_wait),
    PORT_FN(0x80106C5C, St04_townsfolk_walk),
    PORT_FN(0x80106E84, St04_townsfolk_act),
    PORT_FN(0x80106F90, St04_townsfolk_wander),
    PORT_FN(0x80107264, St04_townsfolk_talk),
    PORT_FN(0x8010754C, St04_townsfolk_turn_back),
    PORT_FN(0x801076F0, St04_townsfolk_pick),
    PORT_FN(0x801077E8, St04_townsfolk_damage),
    PORT_FN(0x80107850, St04_townsfolk_talk_check))

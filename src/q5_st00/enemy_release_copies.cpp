// q5_st00's release routines of its enemy families: each hands the work it
// runs for back to its pool.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_release_copies,
    PORT_FN(0x80104DC8, Obj_work960_release),   // the leaper
    PORT_FN(0x801066B8, Obj_work960_release),   // the emerging creature
    PORT_FN(0x80107384, Obj_work960_release),   // the boxes
    PORT_FN(0x8010ACE8, Obj_work1444_release))  // the climber

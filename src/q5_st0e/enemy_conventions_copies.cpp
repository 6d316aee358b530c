// q5_st0e's copies of the stage library's routine shapes: the converging
// streak effect's release.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x8010E2B4, Obj_work72_release))

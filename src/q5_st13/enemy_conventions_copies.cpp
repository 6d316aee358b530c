// q5_st13's copies of the stage library's routine shapes: the ruin
// warden's release.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80101D1C, Obj_work1444_release))

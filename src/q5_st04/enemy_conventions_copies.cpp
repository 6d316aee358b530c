// q5_st04's copy of the release of a work: the townsfolk's.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80106BCC, Obj_work960_release))

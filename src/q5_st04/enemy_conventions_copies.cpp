// q5_st04's copies of the stage library's routine shapes: the releases of
// the leaving walker's, the event townsman's, the townsfolk's and the
// cruiser's works, and the model objects' empty routines.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80104E08, Obj_work960_release),
    PORT_FN(0x80105794, Obj_work960_release),
    PORT_FN(0x80106BCC, Obj_work960_release),
    PORT_FN(0x80107F60, Obj_work268_release),
    PORT_FN(0x80108FD0, Obj_nop),
    PORT_FN(0x80108FD8, Obj_nop))

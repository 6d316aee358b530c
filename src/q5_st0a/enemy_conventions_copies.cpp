// q5_st0a's copies of the stage library's empty routine: the empty room
// routines, those of the fight opening's scene and the large foe's.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x80100584, Obj_nop),
    PORT_FN(0x801006D4, Obj_nop),
    PORT_FN(0x801006DC, Obj_nop),
    PORT_FN(0x801006E4, Obj_nop),
    PORT_FN(0x801006EC, Obj_nop),
    PORT_FN(0x80100DD0, Obj_nop),
    PORT_FN(0x80100DD8, Obj_nop),
    PORT_FN(0x80100DE0, Obj_nop),
    PORT_FN(0x80100EE0, Obj_nop),
    PORT_FN(0x80100EE8, Obj_nop),
    PORT_FN(0x8010CBB4, Obj_nop))

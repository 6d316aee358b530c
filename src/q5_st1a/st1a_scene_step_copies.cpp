// q5_st1a's scene steps of events A and B (streams, map cell, spawns, cast
// marks and cues) and the empty routines their scripts may name.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

PORT_GAME_FILE(st1a_scene_step_copies,
    PORT_FN(0x801013D4, Obj_nop),
    PORT_FN(0x80101494, Obj_nop),
    PORT_FN(0x8010149C, Obj_nop),
    PORT_FN(0x801015E4, Obj_nop),
    PORT_FN(0x801015EC, Obj_nop),
    PORT_FN(0x801015F4, Obj_nop),
    PORT_FN(0x801015FC, Obj_nop),
    PORT_FN(0x80101604, Obj_nop),
    PORT_FN(0x801017F4, Obj_nop),
    PORT_FN(0x801017FC, Obj_nop),
    PORT_FN(0x80101804, Obj_nop),
    PORT_FN(0x8010180C, Obj_nop),
    PORT_FN(0x80101814, Obj_nop),
    PORT_FN(0x8010181C, Obj_nop),
    PORT_FN(0x80101824, Obj_nop),
    PORT_FN(0x80101884, Obj_nop),
    PORT_FN(0x8010188C, Obj_nop),
    PORT_FN(0x80101894, Obj_nop),
    PORT_FN(0x8010194C, Obj_nop),
    PORT_FN(0x80101DB8, Obj_nop),
    PORT_FN(0x80102198, Obj_nop),
    PORT_FN(0x801021A0, Obj_nop),
    PORT_FN(0x80102288, Obj_nop))

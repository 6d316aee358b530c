// q5_st07's smoke puffs and wisps: the two class routines, the emitters,
// the pieces and their release routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st07/st07_smoke.h"

using namespace stage_common;

PORT_GAME_FILE(st07_smoke_copies,
    PORT_FN(0x801046A0, St07_smoke_class),
    PORT_FN(0x8010470C, St07_smoke_puff_emit),
    PORT_FN(0x801047E0, St07_smoke_puff_step),
    PORT_FN(0x80104904, St07_smoke_fade_emit),
    PORT_FN(0x801049F4, St07_smoke_fade_step),
    PORT_FN(0x80104AB4, St07_wisp_init),
    PORT_FN(0x80104B34, St07_wisp_step),
    PORT_FN(0x80104CD4, Obj_work72_release),
    PORT_FN(0x80104CF4, St07_wisp_emit_init),
    PORT_FN(0x80104D34, St07_wisp_emit),
    PORT_FN(0x80104DF0, Obj_work72_release),
    PORT_FN(0x80104E10, St07_wisp_class))

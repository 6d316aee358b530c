// q5_st07's swaying and spinning prop: its main routine and motions (the
// still motion is the empty routine).
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st07/st07_spinner.h"

using namespace stage_common;

PORT_GAME_FILE(st07_spinner_copies,
    PORT_FN(0x801043F0, Obj_nop),
    PORT_FN(0x801043F8, St07_spinner_sway),
    PORT_FN(0x80104520, St07_spinner_spin),
    PORT_FN(0x8010453C, St07_spinner_main))

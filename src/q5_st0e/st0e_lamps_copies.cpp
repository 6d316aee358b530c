// q5_st0e's switch lamps and shimmering curtains of the three-switch
// puzzle.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st0e/st0e_lamp.h"

using namespace stage_common;
using namespace stage_common::st0e;

// One Obj_work80_release serves two addresses, 0x8010BE04 among the lamp routines and 0x8010C694
// after the curtain's, so both entries are needed although the routine is the same.
PORT_GAME_FILE(st0e_lamps_copies,
    PORT_FN(0x8010BCDC, Switch_lamp_init),
    PORT_FN(0x8010BD90, Switch_lamp_main),
    PORT_FN(0x8010BE04, Obj_work80_release),
    PORT_FN(0x8010BE24, Switch_lamp_blink),
    PORT_FN(0x8010BF34, Switch_lamp_lit),
    PORT_FN(0x8010BFB4, Shimmer_curtain_init),
    PORT_FN(0x8010C1C0, Shimmer_curtain_main),
    PORT_FN(0x8010C694, Obj_work80_release))

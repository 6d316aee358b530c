// q5_st17's event actors: the trail flyer and the falling prop.
#include "src/stage_common/st17_event_actors.h"

using namespace stage_common;

PORT_GAME_FILE(st17_event_actors_copies,
    PORT_FN(0x8010BF20, St17_trail_flyer_main),
    PORT_FN(0x8010C014, St17_trail_flyer_init),
    PORT_FN(0x8010C0C0, St17_trail_flyer_wait),
    PORT_FN(0x8010C1C4, St17_trail_flyer_fly),
    PORT_FN(0x8010C30C, St17_trail_flyer_points),
    PORT_FN(0x8010C36C, St17_faller_main))

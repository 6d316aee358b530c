// q5_st00's own sub-states of the ruin leaper: wander, chase, wary and the
// leap attack.
#include "src/q5_st00/st00_leaper.h"

using namespace stage_common;

PORT_GAME_FILE(st00_leaper_copies,
    PORT_FN(0x80104E64, Ruin_leaper_wander),
    PORT_FN(0x801050E8, Ruin_leaper_chase),
    PORT_FN(0x801053B8, Ruin_leaper_wary),
    PORT_FN(0x80105974, Ruin_leaper_leap_attack))

// q5_st0a's seekers: the class routine, the move, hit and burst entries
// and the five states.
#include "src/q5_st0a/st0a_launches.h"

using namespace stage_common;

PORT_GAME_FILE(st0a_seeker_copies,
    PORT_FN(0x8011105C, St0a_seeker_main),
    PORT_FN(0x80111118, St0a_seeker_init),
    PORT_FN(0x801112C0, St0a_seeker_rise),
    PORT_FN(0x801113CC, St0a_seeker_hover),
    PORT_FN(0x801114D0, St0a_seeker_dash),
    PORT_FN(0x80111680, St0a_seeker_fall),
    PORT_FN(0x80111788, St0a_seeker_move),
    PORT_FN(0x80111864, St0a_seeker_hit),
    PORT_FN(0x801118B4, St0a_seeker_burst))

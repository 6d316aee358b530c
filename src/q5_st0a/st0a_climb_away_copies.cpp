// q5_st0a's climb-away actor.
#include "src/q5_st0a/st0a_climb_away.h"

using namespace stage_common;

// Lists the climb-away actor under its guest address, 0x80107428.
PORT_GAME_FILE(st0a_climb_away_copies,
    PORT_FN(0x80107428, St0a_climb_away_actor))

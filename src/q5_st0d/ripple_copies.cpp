// q5_st0d's water ripples, drawn by the wake effects of the harbour's boats.
#include "src/stage_common/field/ripples.h"

using namespace stage_common;

PORT_GAME_FILE(ripple_copies,
    PORT_FN(0x8010B6E8, Ripple_pair_add),
    PORT_FN(0x8010BB48, Ripple_add))

// q5_st0b's water ripples, drawn by the wake effects of the lake's boats.
#include "src/stage_common/field/ripples.h"

using namespace stage_common;

PORT_GAME_FILE(ripple_copies,
    PORT_FN(0x80115BCC, Ripple_pair_add),
    PORT_FN(0x8011602C, Ripple_add))

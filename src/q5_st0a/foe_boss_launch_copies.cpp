// q5_st0a's launches of the large foe and the bay's step.
#include "src/q5_st0a/st0a_launches.h"

using namespace stage_common;

PORT_GAME_FILE(foe_boss_launch_copies,
    PORT_FN(0x8010D2F4, Foe_boss_launch_minion),
    PORT_FN(0x8010D6C0, Foe_boss_launch_scatter),
    PORT_FN(0x8010E9C8, Foe_boss_bay_step))

// q5_st0a's minion of the large foe: its frame entry, modes, sub-states
// and the damage entry.
#include "src/q5_st0a/st0a_launches.h"

using namespace stage_common;

PORT_GAME_FILE(foe_boss_minion_copies,
    PORT_FN(0x80103FE4, Foe_boss_minion_run),
    PORT_FN(0x80104030, Foe_boss_minion_init),
    PORT_FN(0x80104154, Foe_boss_minion_main),
    PORT_FN(0x801043B8, Foe_boss_minion_free),
    PORT_FN(0x801043D8, Step_anim0_once),
    PORT_FN(0x801043F8, Foe_boss_minion_throw),
    PORT_FN(0x80104740, Foe_boss_minion_recoil),
    PORT_FN(0x8010490C, Foe_boss_minion_hit_call))

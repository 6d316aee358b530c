// q5_st17's squadron: the craft's frame, modes, damage and crash, its
// attack phase with the shot pairs, and its four flight patterns.
#include "src/q5_st17/st17_squadron.h"

using namespace stage_common;

PORT_GAME_FILE(st17_squadron_copies,
    PORT_FN(0x80103108, St17_squadron_main),
    PORT_FN(0x801033E4, St17_squadron_init),
    PORT_FN(0x80103520, St17_squadron_act),
    PORT_FN(0x801036B4, St17_squadron_release),
    PORT_FN(0x801036EC, St17_squadron_attack),
    PORT_FN(0x801037B4, St17_squadron_crash),
    PORT_FN(0x801039E0, St17_squadron_entry),
    PORT_FN(0x80103E6C, St17_squadron_spiral),
    PORT_FN(0x8010421C, St17_squadron_weave),
    PORT_FN(0x80104498, St17_squadron_dive),
    PORT_FN(0x8010483C, St17_squadron_damage),
    PORT_FN(0x80104900, St17_squadron_fire_pair),
    PORT_FN(0x80104B34, St17_squadron_muzzle_flash),
    PORT_FN(0x80104BBC, St17_squadron_dive_script_a),
    PORT_FN(0x80104D78, St17_squadron_dive_script_b))

// q5_st19's walking gun machine: its frame, modes and damage, its guns and
// debris, its walk graph and its collapse; and the stage's smoke emitter
// spawner it starts.
#include "src/q5_st19/st19_mech.h"

using namespace stage_common;

PORT_GAME_FILE(st19_mech_copies,
    PORT_FN(0x80105474, St19_mech_main),
    PORT_FN(0x8010556C, St19_mech_init),
    PORT_FN(0x80105818, St19_mech_active),
    PORT_FN(0x80105E10, St19_mech_free),
    PORT_FN(0x80105E30, St19_mech_gun_aim),
    PORT_FN(0x8010601C, St19_mech_gun_fire),
    PORT_FN(0x80106238, St19_mech_node_pick),
    PORT_FN(0x801064A0, St19_mech_debris_burst),
    PORT_FN(0x801066C0, St19_mech_node_walk),
    PORT_FN(0x801067D0, St19_mech_frame_anim),
    PORT_FN(0x80106860, St19_mech_node_turn),
    PORT_FN(0x80106A8C, St19_mech_step_cycle),
    PORT_FN(0x80106AC0, St19_mech_step_reset),
    PORT_FN(0x80106ADC, St19_mech_debris_timer),
    PORT_FN(0x80106CF4, St19_mech_damage),
    PORT_FN(0x80107040, St19_mech_map_hit),
    PORT_FN(0x80107090, St19_mech_dying),
    PORT_FN(0x801070FC, St19_mech_death_start),
    PORT_FN(0x8010714C, St19_mech_recoil_wait),
    PORT_FN(0x80107178, St19_mech_recoil),
    PORT_FN(0x8010720C, St19_mech_wreck),
    PORT_LIB_FN(0x8010E99C, Particle_burst_spawn2, kSt19Particles))

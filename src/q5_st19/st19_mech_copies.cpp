// q5_st19's walking gun machine: the stage's smoke emitter spawner it
// starts.
#include "src/q5_st19/st19_mech.h"

using namespace stage_common;

PORT_GAME_FILE(st19_mech_copies,
    PORT_LIB_FN(0x8010E99C, Particle_burst_spawn2, kSt19Particles))

// q5_st0a's strand spawner of the particle rows (one to six rows from
// consecutive anchor points).
#include "src/stage_common/field/particle_rows.h"

using namespace stage_common;

PORT_GAME_FILE(ribbon_spawn_copies,
    PORT_FN(0x80108334, Particle_rows_spawn2))

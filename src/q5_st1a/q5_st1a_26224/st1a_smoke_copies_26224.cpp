// q5_st1a's smoke emitters, smoke particles and screen pieces (class 33).
#include "src/q5_st1a/st1a_smoke.h"

using namespace stage_common;

PORT_GAME_FILE(st1a_smoke_copies_26224,
    PORT_FN(0x8012ABE0, St1a_particle_step),
    PORT_FN(0x8012AD08, Particle_emitter_step2),
    PORT_FN(0x8012AE60, St1a_screen_sprite_step),
    PORT_FN(0x8012B284, St1a_particle_main),
    PORT_FN(0x8012B320, St1a_particle_burst_spawn),
    PORT_FN(0x8012B440, St1a_screen_sprite_spawn))

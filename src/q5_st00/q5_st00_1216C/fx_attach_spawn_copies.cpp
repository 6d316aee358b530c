// q5_st00's spawner of attached sprite effects.
#include "src/q5_st00/st00_flyers.h"

using namespace stage_common;

PORT_GAME_FILE(fx_attach_spawn_copies,
    PORT_FN(0x801185BC, Fx_attach_spawn))

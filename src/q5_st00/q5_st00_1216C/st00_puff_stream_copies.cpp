// q5_st00's spawner of the closing scene's puff-stream emitters.
#include "src/q5_st00/st00_scenes.h"

using namespace stage_common;

PORT_GAME_FILE(st00_puff_stream_copies,
    PORT_FN(0x8011877C, St00_fx9_spawn))

// q5_st02's scene models' spawner and the empty routine beside it.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/st02_scene_models.h"

using namespace stage_common;

PORT_GAME_FILE(st02_scene_models_copies,
    PORT_FN(0x80106108, St02_scene_models_spawn),
    PORT_FN(0x801066DC, Obj_nop))

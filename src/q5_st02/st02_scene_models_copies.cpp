// q5_st02's scene models' spawner and the empty routine beside it.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/town/scene_models_spawn.h"

using namespace stage_common;

namespace {

// The scene models' data ids: stage 02's list, then every other stage's.
constexpr scene_model_ids kModelIds{0x80107E24, 0x80107E38};

}  // namespace

PORT_GAME_FILE(st02_scene_models_copies,
    PORT_LIB_ROW(0x80106108, St02_scene_models_spawn, Scene_models_spawn, kModelIds),
    PORT_FN(0x801066DC, Obj_nop))

// q5_st1e's palette works' state dispatcher, its scene-model spawner and
// its empty routine.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/scene_models_spawn.h"

namespace q5_st1e {
namespace {

using namespace stage_common;

// The palette works' states: start, run.
constexpr state_table kPaletteStates{0x80105BB0};
// The scene models' data ids: stage 02's list, then the one stage 1E uses.
constexpr scene_model_ids kModelIds{0x80105BB8, 0x80105BCC};

}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(library_copies,
    PORT_LIB_FN(0x80103378, Obj_state_dispatch2, kPaletteStates),
    PORT_LIB_ROW(0x80103760, St02_scene_models_spawn, Scene_models_spawn, kModelIds),
    PORT_FN(0x80103D34, Obj_nop))

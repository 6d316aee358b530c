// q5_st02's copies of the palette animation, the scene models' sprite
// sequencers and group routine, the linked actor's switch to behaviour 4
// and the state step.
#include "src/stage_common/clut_anim.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/sprite_seq.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// The palette scripts and slots by subtype; the work is an event work.
constexpr clut_anim_tables kClut{0x80107D0C, 0x80107D78, clut_work_pool::eve_work};
// The band sequences (values from the first), the cell sequence.
constexpr sprite_seq_tables kSeq{0x80107E4C, 0x80107E68, 0x80107E74, 0x80107E88};
// The scene models' spawner and their routines by subtype.
constexpr scene_models_tables kModels{0x80106108, 0x80107EA0};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(sprite_seq_copies,
    PORT_FN(0x80100950, Obj_link_state4_set),
    PORT_FN(0x80104FE4, Obj_state_next),
    PORT_LIB_FN(0x80105D5C, Clut_anim_work, kClut),
    PORT_LIB_FN(0x80105DF8, Clut_anim_run, kClut),
    PORT_LIB_FN(0x80105E60, Clut_anim_apply, kClut),
    PORT_FN(0x80106054, Clut_anim_step),
    PORT_FN(0x80106200, Sprite_band_cycle),
    PORT_LIB_FN(0x8010628C, Sprite_seq_band48, kSeq),
    PORT_LIB_FN(0x8010636C, Sprite_seq_band48b, kSeq),
    PORT_LIB_FN(0x8010644C, Sprite_seq_band48c, kSeq),
    PORT_LIB_FN(0x8010652C, Sprite_seq_cell40, kSeq),
    PORT_LIB_ROW(0x801066E4, St02_scene_models_main, Scene_models_main, kModels))

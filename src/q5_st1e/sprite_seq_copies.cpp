// q5_st1e's copies of stage 02's palette animation, the scene models'
// sprite sequencers and group routine.
#include "src/stage_common/clut_anim.h"
#include "src/stage_common/town/sprite_seq.h"

namespace q5_st1e {
namespace {

using namespace stage_common;

// The palette scripts and slots by subtype; the work is an event work.
constexpr clut_anim_tables kClut{0x80105AA0, 0x80105B0C, clut_work_pool::eve_work};
// The band sequences (values from the first), the cell sequence.
constexpr sprite_seq_tables kSeq{0x80105BE0, 0x80105BFC, 0x80105C08, 0x80105C1C};
// The scene models' spawner and their routines by subtype.
constexpr scene_models_tables kModels{0x80103760, 0x80105C34};

}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(sprite_seq_copies,
    PORT_LIB_FN(0x801033B4, Clut_anim_work, kClut),
    PORT_LIB_FN(0x80103450, Clut_anim_run, kClut),
    PORT_LIB_FN(0x801034B8, Clut_anim_apply, kClut),
    PORT_FN(0x801036AC, Clut_anim_step),
    PORT_FN(0x80103858, Sprite_band_cycle),
    PORT_LIB_FN(0x801038E4, Sprite_seq_band48, kSeq),
    PORT_LIB_FN(0x801039C4, Sprite_seq_band48b, kSeq),
    PORT_LIB_FN(0x80103AA4, Sprite_seq_band48c, kSeq),
    PORT_LIB_FN(0x80103B84, Sprite_seq_cell40, kSeq),
    PORT_LIB_ROW(0x80103D3C, St02_scene_models_main, Scene_models_main, kModels))

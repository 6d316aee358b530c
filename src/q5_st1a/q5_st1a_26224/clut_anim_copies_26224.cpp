// q5_st1a's copy of the palette animation.
#include "src/stage_common/clut_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x801395AC, 0x80139618, clut_work_pool::eve_work};
// The works' states by +8.
constexpr state_table kPaletteStates{0x801396BC};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(clut_anim_copies_26224,
    PORT_LIB_FN(0x8012B4FC, Obj_state_dispatch, kPaletteStates),
    PORT_LIB_FN(0x8012B538, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x8012B5D4, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x8012B63C, Clut_anim_apply, kPalette),
    PORT_FN(0x8012B830, Clut_anim_step))

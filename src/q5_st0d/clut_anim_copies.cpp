// q5_st0d's copy of the palette animation.
#include "src/stage_common/clut_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8010E694, 0x8010E700, clut_work_pool::eve_work};
// The palette work's states by +8.
constexpr state_table kPaletteStates{0x8010E7A4};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80109BEC, Obj_state_dispatch, kPaletteStates),
    PORT_LIB_FN(0x80109C28, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x80109CC4, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x80109D2C, Clut_anim_apply, kPalette),
    PORT_FN(0x80109F20, Clut_anim_step))

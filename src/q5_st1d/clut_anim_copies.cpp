// q5_st1d's copy of the palette animation.
#include "src/stage_common/clut_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8011546C, 0x801154D8, clut_work_pool::eve_work};
// The work's states: set-up, tick.
constexpr state_table kPaletteStates{0x8011557C};

// The routines under the names this stage's catalogue gives them.
constexpr auto Clut_anim_eve_tick = Clut_anim_run;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80112730, Obj_state_dispatch, kPaletteStates),
    PORT_LIB_FN(0x8011276C, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x80112808, Clut_anim_eve_tick, kPalette),
    PORT_LIB_FN(0x80112870, Clut_anim_apply, kPalette),
    PORT_FN(0x80112A64, Clut_anim_step))

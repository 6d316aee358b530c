// q5_st14's copy of the palette animation.
#include "src/stage_common/clut_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x80116098, 0x80116104, clut_work_pool::eve_work};
// The event work's states (+8): set-up, run.
constexpr state_table kPaletteStates{0x801161A8};

constexpr auto Clut_anim_eve_work = Clut_anim_work;
constexpr auto Clut_anim_eve_run = Clut_anim_run;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80112428, Obj_state_dispatch, kPaletteStates),
    PORT_LIB_FN(0x80112464, Clut_anim_eve_work, kPalette),
    PORT_LIB_FN(0x80112500, Clut_anim_eve_run, kPalette),
    PORT_LIB_FN(0x80112568, Clut_anim_apply, kPalette),
    PORT_FN(0x8011275C, Clut_anim_step))

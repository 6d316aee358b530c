// q5_st17's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8011C478, 0x8011C4E4, clut_work_pool::eve_work};

// The event-work forms under the names this stage's catalogue gives them.
constexpr auto Clut_anim_eve_work = Clut_anim_work;
constexpr auto Clut_anim_eve_run = Clut_anim_run;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x801143B0, Clut_anim_eve_work, kPalette),
    PORT_LIB_FN(0x8011444C, Clut_anim_eve_run, kPalette),
    PORT_LIB_FN(0x801144B4, Clut_anim_apply, kPalette),
    PORT_FN(0x801146A8, Clut_anim_step))

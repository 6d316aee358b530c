// q5_st03's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8011C6EC, 0x8011C758, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x801133F0, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x8011348C, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x801134F4, Clut_anim_apply, kPalette),
    PORT_FN(0x801136E8, Clut_anim_step))

// q5_st08's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8011822C, 0x80118298, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80111644, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x801116E0, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x80111748, Clut_anim_apply, kPalette),
    PORT_FN(0x8011193C, Clut_anim_step))

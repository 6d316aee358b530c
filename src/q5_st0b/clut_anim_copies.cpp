// q5_st0b's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8011C054, 0x8011C0C0, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80116340, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x801163DC, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x80116444, Clut_anim_apply, kPalette),
    PORT_FN(0x80116638, Clut_anim_step))

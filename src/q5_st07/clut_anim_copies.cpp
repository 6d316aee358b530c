// q5_st07's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x80106DF4, 0x80106E60, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80104F30, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x80104FCC, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x80105034, Clut_anim_apply, kPalette),
    PORT_FN(0x80105228, Clut_anim_step))

// q5_st15's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x8010307C, 0x801030E8, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x801020BC, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x80102158, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x801021C0, Clut_anim_apply, kPalette),
    PORT_FN(0x801023B4, Clut_anim_step))

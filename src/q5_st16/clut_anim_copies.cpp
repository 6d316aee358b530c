// q5_st16's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x80103E78, 0x80103EE4, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80102DBC, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x80102E58, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x80102EC0, Clut_anim_apply, kPalette),
    PORT_FN(0x801030B4, Clut_anim_step))

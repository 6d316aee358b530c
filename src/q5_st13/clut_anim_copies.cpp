// q5_st13's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x801188C4, 0x80118930, clut_work_pool::eve_work};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x80113C94, Clut_anim_work, kPalette),
    PORT_LIB_FN(0x80113D30, Clut_anim_run, kPalette),
    PORT_LIB_FN(0x80113D98, Clut_anim_apply, kPalette),
    PORT_FN(0x80113F8C, Clut_anim_step))

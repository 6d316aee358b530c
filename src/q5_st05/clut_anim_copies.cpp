// q5_st05's copy of the palette animation.
#include "src/stage_common/clut_anim.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// Palette scripts and slots by the work's byte +3; the work is an event work.
constexpr clut_anim_tables kPalette{0x80137C88, 0x80137CF4, clut_work_pool::eve_work};
// The event-work form's entries under their own names.
constexpr auto Clut_anim_eve_work = Clut_anim_work;
constexpr auto Clut_anim_eve_run = Clut_anim_run;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(clut_anim_copies,
    PORT_LIB_FN(0x8012D518, Clut_anim_eve_work, kPalette),
    PORT_LIB_FN(0x8012D5B4, Clut_anim_eve_run, kPalette),
    PORT_LIB_FN(0x8012D61C, Clut_anim_apply, kPalette),
    PORT_FN(0x8012D810, Clut_anim_step))

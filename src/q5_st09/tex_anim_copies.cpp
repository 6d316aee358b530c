// q5_st09's copies of the texture animators: the VRAM block rotator and the
// word cycle of the strip data (also known as Word_cycle_init and
// Word_cycle_step).
#include "src/stage_common/tex_anim.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The block table by +3.
constexpr drawmove_table kBlockRows{0x8011E3E0};
// The two record addresses of the stage's strip data.
constexpr strip_slide_words kStripWords{0x8011E9C8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(tex_anim_copies,
    PORT_LIB_FN(0x801170EC, Tex_strip_slide_init, kStripWords),
    PORT_FN(0x80117180, Tex_strip_slide_step),
    PORT_FN(0x801174C4, Obj_drawmove_init),
    PORT_LIB_FN(0x801174E0, Obj_drawmove_set4, kBlockRows))

// q5_st05's copy of the texture strip slider.
#include "src/stage_common/tex_anim.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The two record addresses of the stage's strip data.
constexpr strip_slide_words kStripWords{0x80137F98};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(tex_anim_copies,
    PORT_LIB_FN(0x80127190, Tex_strip_slide_init, kStripWords),
    PORT_FN(0x80127224, Tex_strip_slide_step))

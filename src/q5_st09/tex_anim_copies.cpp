// q5_st09's copy of the VRAM block rotator.
#include "src/stage_common/tex_anim.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The block table by +3.
constexpr drawmove_table kBlockRows{0x8011E3E0};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(tex_anim_copies,
    PORT_FN(0x801174C4, Obj_drawmove_init),
    PORT_LIB_FN(0x801174E0, Obj_drawmove_set4, kBlockRows))

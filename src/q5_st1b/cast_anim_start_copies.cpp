// q5_st1b's event-scene cast's animation start of animation 3.
#include "src/stage_common/town/cast_anim.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The animation each member starts.
constexpr anim_number kAnim3{3};

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(cast_anim_start_copies,
    PORT_LIB_FN(0x801098A4, Cast_anim_start, kAnim3))

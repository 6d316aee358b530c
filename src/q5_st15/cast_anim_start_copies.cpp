// q5_st15's event-scene cast's animation start of animation 16.
#include "src/stage_common/town/cast_anim.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The animation each member starts.
constexpr anim_number kAnim16{16};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(cast_anim_start_copies,
    PORT_LIB_FN(0x80101A20, Cast_anim_start2, kAnim16))

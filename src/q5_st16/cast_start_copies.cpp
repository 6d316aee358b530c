// q5_st16's copies of the animation starts and scene spawns.
#include "src/q5_st16/st16_cast.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim1{1};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80101210, Cast_anim1_run, kAnim1))

// q5_st16's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim1{1};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80101210, Obj_anim1_start_run, kAnim1))

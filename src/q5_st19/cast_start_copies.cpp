// q5_st19's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim1{1};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_anim1_play = Obj_anim1_start_run;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80113BDC, Cast_anim1_play, kAnim1),
    PORT_LIB_FN(0x801151B8, Cast_anim1_play, kAnim1))

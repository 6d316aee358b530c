// q5_st15's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim0{0};
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim2{2};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_anim_start_0 = Obj_anim0_start_once;

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80101064, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x801010B0, Obj_anim2_start_once, kAnim2),
    PORT_LIB_FN(0x801015A0, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x801015EC, Obj_anim2_start_once, kAnim2),
    PORT_LIB_FN(0x80101A6C, Cast_anim_start_0, kAnim0))

// q5_st18's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim2{2};
constexpr anim_number kAnim19{19};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_anim_start_1 = Obj_anim1_start_once;
constexpr auto Cast_anim_start_2 = Obj_anim2_start_once;
constexpr auto Cast_anim_start_19 = Obj_anim19_start_once;

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80100C58, Cast_anim_start_19, kAnim19),
    PORT_LIB_FN(0x801016B8, Cast_anim_start_1, kAnim1),
    PORT_LIB_FN(0x80101704, Cast_anim_start_2, kAnim2))

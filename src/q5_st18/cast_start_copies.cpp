// q5_st18's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim2{2};
constexpr anim_number kAnim19{19};

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80100C58, Obj_anim19_start_once, kAnim19),
    PORT_LIB_FN(0x801016B8, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x80101704, Obj_anim2_start_once, kAnim2))

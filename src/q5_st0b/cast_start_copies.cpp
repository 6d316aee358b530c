// q5_st0b's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim0{0};
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim2{2};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x8010B288, Obj_anim2_start_once, kAnim2),
    PORT_LIB_FN(0x8010B470, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x8010E854, Obj_anim0_start_once, kAnim0))

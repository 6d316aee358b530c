// q5_st00's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim0{0};
constexpr anim_number kAnim19{19};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x8010ED88, Obj_anim0_start_once, kAnim0),
    PORT_LIB_FN(0x8010EFB8, Obj_anim19_start_once, kAnim19),
    PORT_LIB_FN(0x8010F260, Obj_anim0_start_once, kAnim0))

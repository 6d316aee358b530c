// q5_st15's event-scene casts' animation starts.
#include "src/stage_common/town/cast_anim.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// The animation each member starts.
constexpr anim_number kAnim3{3};
constexpr anim_number kAnim4{4};
constexpr anim_number kAnim5{5};
constexpr anim_number kAnim6{6};
constexpr anim_number kAnim7{7};
constexpr anim_number kAnim16{16};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_anim_start_16 = Cast_anim_start2;

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(cast_anim_start_copies,
    PORT_LIB_FN(0x801010FC, Cast_anim_start2, kAnim3),
    PORT_LIB_FN(0x801016E4, Cast_anim_start2, kAnim4),
    PORT_LIB_FN(0x80101730, Cast_anim_start2, kAnim5),
    PORT_LIB_FN(0x8010177C, Cast_anim_start2, kAnim6),
    PORT_LIB_FN(0x801017C8, Cast_anim_start2, kAnim7),
    PORT_LIB_FN(0x80101A20, Cast_anim_start_16, kAnim16))

// q5_st02's event-scene casts' animation starts.
#include "src/stage_common/town/cast_anim.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// The animation each member starts.
constexpr anim_number kAnim1{1};
// While cast 2 plays animation 5 or 6, St02_cast2_prop_follow keeps the prop at a fixed angle, 318
// or -63, whatever the frame key.
constexpr anim_number kAnim5{5};
constexpr anim_number kAnim6{6};
// Under animation 7 the prop's angle comes from a table by frame key up to key 30; past it the
// hold is dropped.
constexpr anim_number kAnim7{7};
constexpr anim_number kAnim18{18};
constexpr anim_number kAnim19{19};
constexpr anim_number kAnim20{20};
constexpr anim_number kAnim21{21};
constexpr anim_number kAnim22{22};
constexpr anim_number kAnim23{23};
constexpr anim_number kAnim24{24};
constexpr anim_number kAnim25{25};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

// One body serves all the rows, told apart only by the bound number, so a wrong pairing still
// builds but starts another animation. Rows run by address, not animation: 1, 7, 5, 6 come last.
PORT_GAME_FILE(cast_anim_start_copies,
    PORT_LIB_FN(0x80102F58, Cast_anim_start, kAnim18),
    PORT_LIB_FN(0x80102FA4, Cast_anim_start, kAnim19),
    PORT_LIB_FN(0x80102FF0, Cast_anim_start, kAnim20),
    PORT_LIB_FN(0x8010303C, Cast_anim_start, kAnim21),
    PORT_LIB_FN(0x80103088, Cast_anim_start, kAnim22),
    PORT_LIB_FN(0x801030D4, Cast_anim_start, kAnim23),
    PORT_LIB_FN(0x80103120, Cast_anim_start, kAnim24),
    PORT_LIB_FN(0x8010316C, Cast_anim_start, kAnim25),
    PORT_LIB_FN(0x80103788, Cast_anim_start, kAnim1),
    PORT_LIB_FN(0x80103894, Cast_anim_start, kAnim7),
    PORT_LIB_FN(0x80103AB8, Cast_anim_start, kAnim5),
    PORT_LIB_FN(0x80103B04, Cast_anim_start, kAnim6))

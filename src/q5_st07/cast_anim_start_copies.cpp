// q5_st07's event-scene casts' animation starts (the 334-byte form).
#include "src/stage_common/town/cast_anim.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The animation each member starts.
constexpr anim_number kAnim3{3};
// Shared between both library forms: 4, 5 and 6 are each bound to Cast_anim_start2 once and to
// Cast_anim_start elsewhere, so a changed value reaches rows of both.
constexpr anim_number kAnim4{4};
constexpr anim_number kAnim5{5};
constexpr anim_number kAnim6{6};
constexpr anim_number kAnim7{7};
constexpr anim_number kAnim8{8};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

// The form goes with the address, not the animation number: 4 uses Cast_anim_start2 at 0x801028A8
// but Cast_anim_start at 0x80103698. Neighbours in a run lie 0x4C bytes apart, as 0x801028A8 and
// 0x801028F4 do.
PORT_GAME_FILE(cast_anim_start_copies,
    PORT_LIB_FN(0x801028A8, Cast_anim_start2, kAnim4),
    PORT_LIB_FN(0x801028F4, Cast_anim_start2, kAnim5),
    PORT_LIB_FN(0x80102940, Cast_anim_start2, kAnim6),
    PORT_LIB_FN(0x8010298C, Cast_anim_start2, kAnim7),
    PORT_LIB_FN(0x801029D8, Cast_anim_start2, kAnim8),
    PORT_LIB_FN(0x8010364C, Cast_anim_start2, kAnim3),
    PORT_LIB_FN(0x80103698, Cast_anim_start, kAnim4),
    PORT_LIB_FN(0x801036E4, Cast_anim_start, kAnim5),
    PORT_LIB_FN(0x80103730, Cast_anim_start, kAnim6),
    PORT_LIB_FN(0x80104074, Cast_anim_start, kAnim3),
    PORT_LIB_FN(0x801040C0, Cast_anim_start, kAnim4),
    PORT_LIB_FN(0x8010410C, Cast_anim_start, kAnim5),
    PORT_LIB_FN(0x801041F0, Cast_anim_start, kAnim3),
    PORT_LIB_FN(0x8010423C, Cast_anim_start, kAnim4),
    PORT_LIB_FN(0x80104288, Cast_anim_start, kAnim5),
    PORT_LIB_FN(0x801042D4, Cast_anim_start, kAnim6))

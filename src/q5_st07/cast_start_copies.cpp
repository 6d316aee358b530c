// q5_st07's copies of the animation starts and scene spawns.
#include "src/stage_common/cast_starts.h"

namespace q5_st07 {
namespace {

using namespace stage_common;

// The animations the starts play.
constexpr anim_number kAnim0{0};
// Five rows below share this constant, so one edit here changes them all.
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim2{2};

}  // namespace
}  // namespace q5_st07

using namespace q5_st07;

// The number in each routine's name matches the constant bound to it, so change both together.
// Rows may repeat a pair, as 0x80103568 and 0x801035B4 do, because each address needs its own
// entry. Gaps can continue in the other table: 0x80103600 starts animation 2 here, 0x8010364C
// animation 3 there.
PORT_GAME_FILE(cast_start_copies,
    PORT_LIB_FN(0x80102760, Obj_anim0_start_once, kAnim0),
    PORT_LIB_FN(0x801027AC, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x80102C80, Obj_anim0_start_once, kAnim0),
    PORT_LIB_FN(0x80103034, Obj_anim0_start_once, kAnim0),
    PORT_LIB_FN(0x8010351C, Obj_anim0_start_once, kAnim0),
    PORT_LIB_FN(0x80103568, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x801035B4, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x80103600, Obj_anim2_start_once, kAnim2),
    PORT_LIB_FN(0x80103F90, Obj_anim0_start_once, kAnim0),
    PORT_LIB_FN(0x80103FDC, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x80104028, Obj_anim2_start_once, kAnim2),
    PORT_LIB_FN(0x80104158, Obj_anim1_start_once, kAnim1),
    PORT_LIB_FN(0x801041A4, Obj_anim2_start_once, kAnim2))

// q5_st18's scene actors' animation starts.
#include "src/stage_common/town/cast_anim.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

// The animation each member starts.
constexpr anim_number kAnim3{3};
// Numbers 1, 2 and 19 are left out because cast_start_copies.cpp binds them to the separate
// start_once routines.
constexpr anim_number kAnim4{4};
constexpr anim_number kAnim5{5};
constexpr anim_number kAnim6{6};
constexpr anim_number kAnim7{7};
constexpr anim_number kAnim8{8};
// St18_walk_turn_a also starts number 16, through kWalkA, without using this constant.
constexpr anim_number kAnim16{16};
constexpr anim_number kAnim17{17};
constexpr anim_number kAnim18{18};
constexpr anim_number kAnim20{20};
// 22 is skipped because St18_cast_anim22_place passes that number itself.
constexpr anim_number kAnim23{23};
constexpr anim_number kAnim24{24};
constexpr anim_number kAnim25{25};
constexpr anim_number kAnim26{26};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_anim_start_3 = Cast_anim_start2;
// Every alias here is the same body, so the digits in a name select nothing; the number comes only
// from the constant bound beside it in the table below.
constexpr auto Cast_anim_start_4 = Cast_anim_start2;
constexpr auto Cast_anim_start_5 = Cast_anim_start2;
constexpr auto Cast_anim_start_6 = Cast_anim_start2;
constexpr auto Cast_anim_start_7 = Cast_anim_start2;
constexpr auto Cast_anim_start_8 = Cast_anim_start2;
constexpr auto Cast_anim_start_16 = Cast_anim_start2;
constexpr auto Cast_anim_start_17 = Cast_anim_start2;
constexpr auto Cast_anim_start_18 = Cast_anim_start2;
constexpr auto Cast_anim_start_20 = Cast_anim_start2;
constexpr auto Cast_anim_start_23 = Cast_anim_start2;
constexpr auto Cast_anim_start_24 = Cast_anim_start2;
constexpr auto Cast_anim_start_25 = Cast_anim_start2;
constexpr auto Cast_anim_start_26 = Cast_anim_start2;

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

// Each row must pair an alias with its matching constant, since a mismatch would still compile and
// start another animation. Rows follow address order, not animation order, and neighbouring
// numbers sit 0x4C apart: 18 at 0x80100C0C, 19 at 0x80100C58 (registered in
// cast_start_copies.cpp), 20 at 0x80100CA4.
PORT_GAME_FILE(cast_anim_start_copies,
    PORT_LIB_FN(0x80100B74, Cast_anim_start_16, kAnim16),
    PORT_LIB_FN(0x80100BC0, Cast_anim_start_17, kAnim17),
    PORT_LIB_FN(0x80100C0C, Cast_anim_start_18, kAnim18),
    PORT_LIB_FN(0x80100CA4, Cast_anim_start_20, kAnim20),
    PORT_LIB_FN(0x80100DCC, Cast_anim_start_23, kAnim23),
    PORT_LIB_FN(0x80100E18, Cast_anim_start_24, kAnim24),
    PORT_LIB_FN(0x80100E64, Cast_anim_start_25, kAnim25),
    PORT_LIB_FN(0x80100EB0, Cast_anim_start_26, kAnim26),
    PORT_LIB_FN(0x80101750, Cast_anim_start_3, kAnim3),
    PORT_LIB_FN(0x8010179C, Cast_anim_start_4, kAnim4),
    PORT_LIB_FN(0x801017E8, Cast_anim_start_5, kAnim5),
    PORT_LIB_FN(0x80101834, Cast_anim_start_6, kAnim6),
    PORT_LIB_FN(0x80101880, Cast_anim_start_7, kAnim7),
    PORT_LIB_FN(0x801018CC, Cast_anim_start_8, kAnim8))

// q5_st1b's three kinds of scene actor: their set-ups, the two kinds'
// move-and-animate copies, the class routines with a shadow, and the
// animation routines their tables name.
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/scene_actor.h"
#include "src/stage_common/town/talk_actor_shadow.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The behaviour tables by +9 of the first and the third kind.
constexpr state_table kKind1{0x8010E71C};
constexpr state_table kKind3{0x8010E794};
// The second and third kinds' set-up and main step.
constexpr talk_actor_steps kKind2Run{0x80106228, 0x801064E4};
constexpr talk_actor_steps kKind3Run{0x80106A54, 0x80106D54};

constexpr anim_number kAnim1{1}, kAnim20{20}, kAnim21{21}, kAnim22{22}, kAnim23{23},
    kAnim24{24}, kAnim25{25}, kAnim26{26}, kAnim27{27}, kAnim29{29};

// The stage's names for the library routines it carries.
constexpr auto Scene_actor_run_shadow = Talk_actor_run_shadow;
constexpr auto Cast_anim_start2_1 = Cast_anim_start2;
constexpr auto Cast_anim_start2_20 = Cast_anim_start2;
constexpr auto Cast_anim_start2_21 = Cast_anim_start2;
constexpr auto Cast_anim_start2_22 = Cast_anim_start2;
constexpr auto Cast_anim_start2_23 = Cast_anim_start2;
constexpr auto Cast_anim_start2_24 = Cast_anim_start2;
constexpr auto Cast_anim_start2_25 = Cast_anim_start2;
constexpr auto Cast_anim_start2_26 = Cast_anim_start2;
constexpr auto Cast_anim_start2_27 = Cast_anim_start2;
constexpr auto Cast_anim_start2_29 = Cast_anim_start2;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(scene_actor_copies,
    PORT_FN(0x8010603C, Scene_actor_init_anim),
    PORT_LIB_FN(0x801060AC, Cast_anim_start2_1, kAnim1),
    PORT_LIB_FN(0x8010617C, Obj_state9_move_anim2, kKind1),
    PORT_FN(0x80106228, Scene_actor_init),
    PORT_LIB_FN(0x80106284, Cast_anim_start2_21, kAnim21),
    PORT_LIB_FN(0x801062D0, Cast_anim_start2_22, kAnim22),
    PORT_LIB_FN(0x8010631C, Cast_anim_start2_23, kAnim23),
    PORT_LIB_FN(0x80106368, Cast_anim_start2_24, kAnim24),
    PORT_LIB_FN(0x801063B4, Cast_anim_start2_25, kAnim25),
    PORT_LIB_FN(0x80106400, Cast_anim_start2_29, kAnim29),
    PORT_LIB_FN(0x8010644C, Cast_anim_start2_26, kAnim26),
    PORT_LIB_FN(0x80106498, Cast_anim_start2_27, kAnim27),
    PORT_LIB_FN(0x801065AC, Scene_actor_run_shadow, kKind2Run),
    PORT_FN(0x80106A54, Scene_actor_init),
    PORT_LIB_FN(0x80106AB0, Cast_anim_start2_20, kAnim20),
    PORT_LIB_FN(0x80106AFC, Cast_anim_start2_21, kAnim21),
    PORT_LIB_FN(0x80106B48, Cast_anim_start2_22, kAnim22),
    PORT_LIB_FN(0x80106B94, Cast_anim_start2_23, kAnim23),
    PORT_LIB_FN(0x80106BE0, Cast_anim_start2_26, kAnim26),
    PORT_LIB_FN(0x80106D08, Cast_anim_start2_25, kAnim25),
    PORT_LIB_FN(0x80106D54, Obj_state9_move_anim2, kKind3),
    PORT_LIB_FN(0x80106DBC, Scene_actor_run_shadow, kKind3Run))

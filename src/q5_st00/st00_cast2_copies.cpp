// q5_st00's second event cast actor: its class routine, set-up and frame,
// its two texture-cell channels (whose jump records are taken as they are
// entered), and the routines of its state tables as rows of the cast's
// routine shapes.
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_cast.h"
#include "src/q5_st00/st00_cast_actors.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Work offsets the shapes act on.
constexpr uint32_t kY = 32;
constexpr uint32_t kHold = 12;

constexpr cast_channels kChannels{
    {0x80122478, 0x8012247C, 0x80122488, 0x8011C5CC, 0x00110010},
    {0x80122480, 0x80122484, 0x8012248C, 0x8011C5F4, 0x00130012},
    channel_form::jump_at_once};
constexpr st00_cast_faced kCast2{0x8011C72C, kChannels, 0x8011C630, 0x8011C684};

constexpr cast_mark kNoMark{kEveryCall, kNoByte, 0, kNoAnim, false};
constexpr anim_number kPosAnim2{2}, kPosAnim18{18};
constexpr cast_mark_walk kWalk80{kNoMark, 80, false};
constexpr cast_dispatch_sound kSteps144{0x8011C6EC, 6, 22, 144};
constexpr cast_mark_walk kWait5Anim0{{5, kNoByte, 0, 0, true}, 0, true};
constexpr state_table kSteps1{0x8011C6F4};
constexpr cast_mark kAnim19{kEveryCall, kNoByte, 0, 19, true};
constexpr state_table kSteps2{0x8011C700};
constexpr anim_number kAnim21{21}, kAnim22{22}, kAnim23{23}, kAnim28{28};
constexpr cast_mark_walk kBackstepWait26{{26, kNoByte, 0, kNoAnim, true}, -23, false};
constexpr state_table kSteps3{0x8011C70C};
constexpr cast_mark kAnim26Hold{kEveryCall, kHold, 44, 26, true};
constexpr cast_countdown kHold12{kHold, 0, kNoSlot, kNoAnim};
constexpr cast_mark kWait15{15, kNoByte, 0, kNoAnim, true};
constexpr cast_slide kSlideY48{kY, 0x300000, 0, 0, kEveryCall, false};
constexpr state_table kSteps4{0x8011C718};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast2_copies,
    PORT_LIB_FN(0x8010D8C0, St00_cast_face_start_a, kChannels),
    PORT_LIB_FN(0x8010D934, St00_cast_face_start_b, kChannels),
    PORT_LIB_FN(0x8010D9A8, St00_cast_face_step, kChannels),
    PORT_LIB_FN(0x8010DAE0, St00_cast_face_sync, kChannels),
    PORT_LIB_FN(0x8010DBF0, St00_cast2_init, kCast2),
    PORT_FN(0x8010DC84, St00_cast_pos_update),
    PORT_LIB_FN(0x8010DCAC, St00_cast_pos_start, kPosAnim2),
    PORT_LIB_FN(0x8010DD04, St00_cast_walk, kWalk80),
    PORT_LIB_FN(0x8010DD2C, St00_cast_dispatch_sound, kSteps144),
    PORT_LIB_FN(0x8010DDA4, St00_cast_pos_start, kPosAnim18),
    PORT_LIB_FN(0x8010DDFC, St00_cast_mark_walk, kWait5Anim0),
    PORT_FN(0x8010DE60, Obj_nop),
    PORT_LIB_FN(0x8010DE68, Obj_substate_dispatch, kSteps1),
    PORT_LIB_FN(0x8010DEA4, St00_cast_start, kAnim19),
    PORT_FN(0x8010DEEC, St00_cast2_wait89_anim20),
    PORT_FN(0x8010DF54, Obj_nop),
    PORT_LIB_FN(0x8010DF5C, St00_cast_dispatch_pos, kSteps2),
    PORT_LIB_FN(0x8010DFB0, Obj_anim_start_once, kAnim21),
    PORT_LIB_FN(0x8010E004, Obj_anim_start_once, kAnim22),
    PORT_LIB_FN(0x8010E058, Obj_anim_start_once, kAnim23),
    PORT_FN(0x8010E0AC, St00_cast2_backstep_anim24),
    PORT_FN(0x8010E144, St00_cast2_anim25),
    PORT_LIB_FN(0x8010E198, St00_cast_mark_walk, kBackstepWait26),
    PORT_FN(0x8010E1E4, St00_cast_pos_update),
    PORT_LIB_FN(0x8010E20C, Obj_substate_dispatch, kSteps3),
    PORT_LIB_FN(0x8010E248, Obj_anim_start_once, kAnim28),
    PORT_LIB_FN(0x8010E29C, St00_cast_mark, kAnim26Hold),
    PORT_LIB_FN(0x8010E2E8, St00_cast_countdown, kHold12),
    PORT_LIB_FN(0x8010E31C, St00_cast_wait, kWait15),
    PORT_FN(0x8010E34C, St00_cast2_slide_z_wait26),
    PORT_LIB_FN(0x8010E394, St00_cast_slide, kSlideY48),
    PORT_LIB_FN(0x8010E3A8, St00_cast_dispatch_pos, kSteps4),
    PORT_FN(0x8010E3FC, St00_cast2_place_anim27),
    PORT_LIB_FN(0x8010E474, St00_cast2_run, kCast2),
    PORT_LIB_FN(0x8010E500, St00_cast2_main, kCast2))

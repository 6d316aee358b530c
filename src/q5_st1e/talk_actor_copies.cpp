// q5_st1e's two talking actors on the stage library's routines: each one's
// class routine, running routine, texture-cell channel runner, stepper and
// cell sets, and the behaviours that start one animation.
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/cast_uv_channels.h"
#include "src/stage_common/town/scene_actor.h"
#include "src/stage_common/town/talk_actor_shadow.h"

namespace q5_st1e {
namespace {

using namespace stage_common;

// Each actor's two face channels: script pointer, frame counter, cue
// pointer, script table, and the displayed part with its template part;
// then the sheet's cell grid.
constexpr cast_uv_channel_set kFace1{{0x801098E8, 0x801098EC, 0x801098F8, 0x80104C54, 0x00110010},
                                     {0x801098F0, 0x801098F4, 0x801098FC, 0x80104CA8, 0x00130012},
                                     42, 51, 6};
constexpr cast_uv_channel_set kFace2{{0x80109900, 0x80109904, 0x80109910, 0x80105098, 0x00110010},
                                     {0x80109908, 0x8010990C, 0x80109914, 0x801050EC, 0x00130012},
                                     51, 55, 5};
// Each actor's behaviour table and channel runner.
constexpr cast_actor_main kMain1{0x80104E1C, 0x80102134};
constexpr cast_actor_main kMain2{0x801052D4, 0x80102940};
// Each actor's first step and running routine.
constexpr talk_actor_steps kRun1{0x8010227C, 0x80102698};
constexpr talk_actor_steps kRun2{0x80102A88, 0x80102D70};
// The behaviours that start one animation.
constexpr anim_number kAnim1{1};
constexpr anim_number kAnim5{5};
constexpr anim_number kAnim6{6};
constexpr anim_number kAnim7{7};
constexpr anim_number kAnim22{22};

}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(talk_actor_copies,
    PORT_LIB_FN(0x80101F54, Cast_uv_cell_set_42x51, kFace1),
    PORT_LIB_FN(0x80101FB0, Cast_uv_cell_set_42x51b, kFace1),
    PORT_LIB_FN(0x8010200C, Cast_uv_channels_step, kFace1),
    PORT_LIB_FN(0x80102134, Cast_uv_channels_sync2, kFace1),
    PORT_LIB_FN(0x8010264C, Cast_anim_start, kAnim22),
    PORT_LIB_FN(0x80102698, Talk_actor_main, kMain1),
    PORT_LIB_FN(0x80102708, Talk_actor_run_shadow, kRun1),
    PORT_LIB_FN(0x80102760, Cast_uv_cell_set_51x55c, kFace2),
    PORT_LIB_FN(0x801027BC, Cast_uv_cell_set_51x55cb, kFace2),
    PORT_LIB_FN(0x80102818, Cast_uv_channels_step, kFace2),
    PORT_LIB_FN(0x80102940, Cast_uv_channels_sync2, kFace2),
    PORT_LIB_FN(0x80102BB8, Cast_anim_start, kAnim1),
    PORT_LIB_FN(0x80102C8C, Cast_anim_start, kAnim5),
    PORT_LIB_FN(0x80102CD8, Cast_anim_start, kAnim6),
    PORT_LIB_FN(0x80102D24, Cast_anim_start, kAnim7),
    PORT_LIB_FN(0x80102D70, Talk_actor_main, kMain2),
    PORT_LIB_FN(0x80102DE0, Talk_actor_run_shadow2, kRun2))

// q5_st00's third event cast actor: its class routine, set-up and frame,
// its two texture-cell channels (jump records taken as they are entered),
// and the routines of its state tables as rows of the cast's shapes.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_cast.h"
#include "src/q5_st00/st00_cast_actors.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr uint32_t kZ = 36;

constexpr cast_channels kChannels{
    {0x80122490, 0x80122494, 0x801224A0, 0x8011C784, 0x00110010},
    {0x80122498, 0x8012249C, 0x801224A4, 0x8011C790, 0x00130012},
    channel_form::jump_at_once};
constexpr st00_cast_faced kCast3{0x8011C7DC, kChannels, 0x8011C798, 0x8011C7B0};

constexpr cast_mark kAnim16{kEveryCall, kNoByte, 0, 16, true};
constexpr cast_mark kWait24{24, kNoByte, 0, kNoAnim, true};
// 5.0 a call; marker 54 turns about with animation 17.
constexpr cast_slide_turn kSlideTurn54{0x50000, 54, 17, 2048};
constexpr cast_slide kSlideZWait14{kZ, 0x50000, 0, 0, 14, false};
// 32.0 a call; marker 28 starts the run, animation 1.
constexpr cast_slide_turn kSlideWait28Anim1{0x200000, 28, 1, 0};
constexpr state_table kSteps{0x8011C7C4};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast3_copies,
    PORT_LIB_FN(0x8010E5F8, St00_cast_face_start_a, kChannels),
    PORT_LIB_FN(0x8010E66C, St00_cast_face_start_b, kChannels),
    PORT_LIB_FN(0x8010E6E0, St00_cast_face_step, kChannels),
    PORT_LIB_FN(0x8010E818, St00_cast_face_sync, kChannels),
    PORT_LIB_FN(0x8010E928, St00_cast3_init, kCast3),
    PORT_FN(0x8010E9BC, Obj_nop),
    PORT_LIB_FN(0x8010E9C4, St00_cast_start, kAnim16),
    PORT_LIB_FN(0x8010EA04, St00_cast_wait, kWait24),
    PORT_LIB_FN(0x8010EA34, St00_cast_slide_turn, kSlideTurn54),
    PORT_LIB_FN(0x8010EAA0, St00_cast_slide, kSlideZWait14),
    PORT_LIB_FN(0x8010EAE0, St00_cast_slide_turn, kSlideWait28Anim1),
    PORT_FN(0x8010EB44, St00_cast3_slide_z_sound145),
    PORT_LIB_FN(0x8010EBA8, Obj_substate_dispatch, kSteps),
    PORT_LIB_FN(0x8010EBE4, St00_cast3_run, kCast3),
    PORT_LIB_FN(0x8010EC54, St00_cast3_main, kCast3))

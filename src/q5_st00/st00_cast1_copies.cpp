// q5_st00's first event cast actor: its class routine, set-up and frame,
// its two texture-cell channels, and the routines of its state tables as
// rows of the cast's routine shapes.
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_cast.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Work offsets the shapes act on.
constexpr uint32_t kX = 28, kY = 32, kZ = 36;
constexpr uint32_t kHold = 12, kCount = 13, kAnimSet = 14;

constexpr cast_channels kChannels{
    {0x80122460, 0x80122464, 0x80122470, 0x8011C2A8, 0x00110010},
    {0x80122468, 0x8012246C, 0x80122474, 0x8011C2E0, 0x00130012},
    channel_form::jump_next_frame};
constexpr st00_cast1 kCast1{0x8011C4DC, kChannels, 0x8011C338, 0x8011C3A4, 2213};

constexpr anim_number kAnim0{0}, kAnim22{22}, kAnim27{27};

constexpr cast_mark start(int32_t anim) { return {kEveryCall, kNoByte, 0, anim, true}; }
constexpr cast_mark wait(int32_t marker) { return {marker, kNoByte, 0, kNoAnim, true}; }
constexpr cast_slide slide_wait(uint32_t axis, int32_t d, int32_t marker) {
  return {axis, d, 0, 0, marker, false};
}

constexpr cast_mark kAnim16{kEveryCall, kAnimSet, 0, 16, true};
constexpr cast_mark kWait61 = wait(61);
constexpr cast_mark kAnim17{kEveryCall, kAnimSet, 1, 17, true};
constexpr cast_mark kWait23Hold{23, kHold, 30, kNoAnim, true};
constexpr cast_countdown kHold12{kHold, 0, kNoSlot, kNoAnim};
constexpr cast_slide kSlideZWait44 = slide_wait(kZ, 0x15D17, 44);
constexpr cast_mark kWait61Anim18{61, kAnimSet, 2, 18, true};
constexpr cast_mark kWait32Hold{32, kCount, 30, kNoAnim, true};
constexpr cast_countdown kHold13Anim19{kCount, 0, 3, 19};
constexpr cast_mark kWait45Anim20{45, kNoByte, 0, 20, true};
constexpr cast_slide kSlideZWait59 = slide_wait(kZ, 0x30000, 59);
constexpr cast_mark kAnim21 = start(21);
constexpr cast_dispatch_sound kSound144{0x8011C474, 22, 2, 144};
constexpr cast_mark kAnim48 = start(48);
constexpr cast_mark kWait38Anim34{38, kCount, 47, 34, true};
constexpr cast_countdown kHold13SlideX{kCount, -0x1B3BE, kNoSlot, kNoAnim};
constexpr state_table kSteps2{0x8011C47C};
constexpr cast_mark kAnim26 = start(26);
constexpr cast_slide kSlideZWait21 = slide_wait(kZ, -0x72492, 21);
constexpr state_table kSteps3{0x8011C48C};
constexpr cast_mark kAnim28 = start(28);
constexpr cast_mark kWait9 = wait(9);
constexpr cast_slide kSlideXWait32{kX, -0x28000, 0, 0, 32, true};
constexpr state_table kSteps4{0x8011C498};
constexpr cast_mark kAnim29 = start(29);
constexpr cast_mark kWait8 = wait(8);
constexpr cast_slide kSlideZWait13 = slide_wait(kZ, -0x90000, 13);
constexpr cast_slide kSlideZYWait38{kZ, -0x90000, kY, 0x73333, 38, false};
constexpr state_table kSteps5{0x8011C4A8};
// -32.0 a call: this copy's own step.
constexpr z_step kSlideZBack32{-0x200000};
constexpr cast_dispatch_sound kSound145{0x8011C4BC, 3, 11, 145};
constexpr cast_mark kAnim31 = start(31);
constexpr cast_slide kSlideZWait40 = slide_wait(kZ, -0x208000, 40);
constexpr cast_slide kSlideZWait60 = slide_wait(kZ, -0x140000, 60);
constexpr cast_mark kWait63 = wait(63);
constexpr cast_mark kAnim32 = start(32);
constexpr state_table kSteps6{0x8011C4C4};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast1_copies,
    PORT_LIB_FN(0x8010C5D0, St00_cast_face_start_a, kChannels),
    PORT_LIB_FN(0x8010C644, St00_cast_face_start_b, kChannels),
    PORT_LIB_FN(0x8010C6B8, St00_cast_face_step, kChannels),
    PORT_LIB_FN(0x8010C820, St00_cast_face_sync, kChannels),
    PORT_LIB_FN(0x8010C930, St00_cast1_init, kCast1),
    PORT_LIB_FN(0x8010C9C8, Obj_anim_start_once, kAnim0),
    PORT_LIB_FN(0x8010CA18, St00_cast_mark, kAnim16),
    PORT_FN(0x8010CA64, St00_cast1_cue_slot3),
    PORT_LIB_FN(0x8010CACC, St00_cast_wait, kWait61),
    PORT_LIB_FN(0x8010CAFC, St00_cast_mark, kAnim17),
    PORT_LIB_FN(0x8010CB4C, St00_cast_mark, kWait23Hold),
    PORT_LIB_FN(0x8010CB7C, St00_cast_countdown, kHold12),
    PORT_LIB_FN(0x8010CBB0, St00_cast_slide, kSlideZWait44),
    PORT_LIB_FN(0x8010CBF4, St00_cast_mark, kWait61Anim18),
    PORT_LIB_FN(0x8010CC58, St00_cast_mark, kWait32Hold),
    PORT_LIB_FN(0x8010CC88, St00_cast_countdown, kHold13Anim19),
    PORT_LIB_FN(0x8010CD04, St00_cast_wait_start, kWait45Anim20),
    PORT_LIB_FN(0x8010CD60, St00_cast_slide, kSlideZWait59),
    PORT_FN(0x8010CDA0, Obj_nop),
    PORT_LIB_FN(0x8010CDE4, St00_cast_start, kAnim21),
    PORT_LIB_FN(0x8010CE40, St00_cast_dispatch_sound, kSound144),
    PORT_LIB_FN(0x8010CEB8, Obj_anim_start_once, kAnim22),
    PORT_FN(0x8010CF0C, St00_cast_anim23_start),
    PORT_FN(0x8010CF60, St00_cast_anim23_wait),
    PORT_FN(0x8010D038, St00_cast1_anim25_once_slot1),
    PORT_LIB_FN(0x8010D09C, St00_cast_start, kAnim48),
    PORT_LIB_FN(0x8010D0E4, St00_cast_mark, kWait38Anim34),
    PORT_LIB_FN(0x8010D144, St00_cast_countdown, kHold13SlideX),
    PORT_FN(0x8010D184, Obj_nop),
    PORT_LIB_FN(0x8010D18C, Obj_substate_dispatch, kSteps2),
    PORT_LIB_FN(0x8010D1C8, St00_cast_start, kAnim26),
    PORT_LIB_FN(0x8010D210, St00_cast_slide, kSlideZWait21),
    PORT_FN(0x8010D254, Obj_nop),
    PORT_LIB_FN(0x8010D25C, Obj_substate_dispatch, kSteps3),
    PORT_LIB_FN(0x8010D298, Obj_anim_start_once, kAnim27),
    PORT_LIB_FN(0x8010D2EC, St00_cast_start, kAnim28),
    PORT_LIB_FN(0x8010D334, St00_cast_wait, kWait9),
    PORT_LIB_FN(0x8010D364, St00_cast_slide, kSlideXWait32),
    PORT_FN(0x8010D3A4, Obj_nop),
    PORT_LIB_FN(0x8010D3AC, Obj_substate_dispatch, kSteps4),
    PORT_LIB_FN(0x8010D3E8, St00_cast_start, kAnim29),
    PORT_LIB_FN(0x8010D430, St00_cast_wait, kWait8),
    PORT_LIB_FN(0x8010D460, St00_cast_slide, kSlideZWait13),
    PORT_LIB_FN(0x8010D4A0, St00_cast_slide, kSlideZYWait38),
    PORT_FN(0x8010D4F4, Obj_nop),
    PORT_LIB_FN(0x8010D4FC, Obj_substate_dispatch, kSteps5),
    PORT_FN(0x8010D538, St00_cast1_anim30_slot1),
    PORT_LIB_FN(0x8010D590, Obj_z_step5, kSlideZBack32),
    PORT_LIB_FN(0x8010D5A4, St00_cast_dispatch_sound, kSound145),
    PORT_LIB_FN(0x8010D61C, St00_cast_start, kAnim31),
    PORT_LIB_FN(0x8010D664, St00_cast_slide, kSlideZWait40),
    PORT_LIB_FN(0x8010D6A8, St00_cast_slide, kSlideZWait60),
    PORT_LIB_FN(0x8010D6E8, St00_cast_wait, kWait63),
    PORT_LIB_FN(0x8010D718, St00_cast_start, kAnim32),
    PORT_FN(0x8010D760, Obj_nop),
    PORT_LIB_FN(0x8010D768, Obj_substate_dispatch, kSteps6),
    PORT_LIB_FN(0x8010D7A4, St00_cast1_run, kCast1),
    PORT_LIB_FN(0x8010D824, St00_cast1_main, kCast1))

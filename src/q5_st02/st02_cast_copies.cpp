// q5_st02's event-scene cast: the texture-cell channels of casts 1 and 2,
// the three casts' set-ups, mains and cast 3's behaviours, the prop cast 2
// steers, the behaviours' steps and empty steps, cast 3's behaviour
// dispatcher and the last two animation starts.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st02/st02_cast.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// Cast 1: channels on a 42 x 51 grid of 6 columns (parts 16 from 17, 18
// from 19), their cue lists, its behaviours.
constexpr cast_uv_channel_set kChannels1{
    {0x8010A5F8, 0x8010A5FC, 0x8010A608, 0x801075F0, 0x00110010},
    {0x8010A600, 0x8010A604, 0x8010A60C, 0x80107614, 0x00130012},
    42, 51, 6};
constexpr st02_cast1 kCast1{kChannels1, 0x80107644, 0x80107688, 0x80107720};
// Cast 2: channels on a 51 x 55 grid of 5 columns, cue lists, behaviours,
// and the prop's angles by key for animations 1 to 3, 4 and 7.
constexpr cast_uv_channel_set kChannels2{
    {0x8010A610, 0x8010A614, 0x8010A620, 0x8010781C, 0x00110010},
    {0x8010A618, 0x8010A61C, 0x8010A624, 0x80107844, 0x00130012},
    51, 55, 5};
constexpr st02_cast2 kCast2{kChannels2, 0x80107868, 0x801078D0, 0x801079BC,
                            0x801079E4, 0x80107A26, 0x80107A6C};
// Cast 3's behaviours.
constexpr st02_cast3 kCast3{0x80107AAC};
constexpr state_table kCast3Behaviours{0x80107AAC};

using enum cast_step_until;
constexpr cast_step kAnim16Start{.anim = 16, .count_byte = 11, .count_sets = true, .count = 0};
constexpr cast_step kRiseCount27{.count_byte = 11, .move_field = 32, .move = 144179,
                                 .count_key = 27, .until = count_is, .value = 4, .then_anim = 17};
constexpr cast_step kWaitKey7{.until = key, .value = 7};
constexpr cast_step kRiseWaitKey17{.move_field = 32, .move = 0x30000, .until = key, .value = 17};
constexpr cast_step kAnim26Start{.anim = 26, .count_byte = 12, .count_sets = true, .count = 0};
constexpr cast_step kWaitKey16{.count_byte = 12, .count = 1, .until = key, .value = 16};
constexpr cast_step kAdvanceWaitKey24{.move_field = 36, .move = 0x268000, .until = key, .value = 24};
constexpr cast_step kAnim7Count90{.anim = 7, .count_byte = 12, .count_sets = true, .count = 90};
constexpr cast_step kWaitKey28{.count_byte = 12, .count = -1, .until = key, .value = 28};
constexpr cast_step kPartnerCue{.count_byte = 12, .count = -1, .until = count_out};
constexpr cast_step kKey0Anim2{.until = key, .value = 0, .then_anim = 2};
constexpr cast_step kKey34Anim4{.until = key, .value = 34, .then_anim = 4};
constexpr cast_step kKey0Anim3{.until = key, .value = 0, .then_anim = 3};
constexpr cast_step kKey0Anim1{.until = key, .value = 0, .then_anim = 1};
constexpr cast_step kAnim9Start{.anim = 9};
constexpr cast_step kWaitKey18{.until = key, .value = 18};
constexpr cast_step kAdvanceWaitKey23{.move_field = 36, .move = 0x2C0000, .until = key, .value = 23};

constexpr anim_number kAnim7{7};
constexpr anim_number kAnim8{8};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_cast_copies,
    PORT_LIB_FN(0x801029F4, St02_cast_uv_start_a, kChannels1),
    PORT_LIB_FN(0x80102A68, St02_cast_uv_start_b, kChannels1),
    PORT_LIB_FN(0x80102ADC, St02_cast_uv_step, kChannels1),
    PORT_LIB_FN(0x80102C44, St02_cast_uv_sync, kChannels1),
    PORT_LIB_FN(0x80102D54, St02_cast1_init, kCast1),
    PORT_LIB_FN(0x80102DDC, St02_cast_step, kAnim16Start),
    PORT_LIB_FN(0x80102E1C, St02_cast_step, kRiseCount27),
    PORT_LIB_FN(0x80102EA4, St02_cast_step, kWaitKey7),
    PORT_LIB_FN(0x80102ED4, St02_cast_step, kRiseWaitKey17),
    PORT_FN(0x80102F14, Obj_nop),
    PORT_LIB_FN(0x801031B8, St02_cast_step, kAnim26Start),
    PORT_LIB_FN(0x801031F8, St02_cast_step, kWaitKey16),
    PORT_LIB_FN(0x80103230, St02_cast_step, kAdvanceWaitKey24),
    PORT_FN(0x80103274, Obj_nop),
    PORT_LIB_FN(0x80103320, St02_cast1_main, kCast1),
    PORT_LIB_FN(0x80103360, St02_cast1_main_uv, kCast1),
    PORT_LIB_FN(0x801033A4, St02_cast2_uv_start_a, kChannels2),
    PORT_LIB_FN(0x80103418, St02_cast2_uv_start_b, kChannels2),
    PORT_LIB_FN(0x8010348C, St02_cast2_uv_step, kChannels2),
    PORT_LIB_FN(0x801035F4, St02_cast2_uv_sync, kChannels2),
    PORT_LIB_FN(0x80103704, St02_cast2_init, kCast2),
    PORT_LIB_FN(0x801037D4, St02_cast_step, kAnim7Count90),
    PORT_LIB_FN(0x80103818, St02_cast_step, kWaitKey28),
    PORT_LIB_FN(0x80103850, St02_cast_step, kPartnerCue),
    PORT_FN(0x8010388C, Obj_nop),
    PORT_LIB_FN(0x801038E0, St02_cast_step, kKey0Anim2),
    PORT_LIB_FN(0x80103934, St02_cast_step, kKey34Anim4),
    PORT_FN(0x80103988, Obj_nop),
    PORT_LIB_FN(0x801039CC, St02_cast_step, kKey0Anim3),
    PORT_LIB_FN(0x80103A20, St02_cast_step, kKey0Anim1),
    PORT_FN(0x80103A74, Obj_nop),
    PORT_LIB_FN(0x80103B50, Cast_anim_start, kAnim7),
    PORT_LIB_FN(0x80103B9C, Cast_anim_start, kAnim8),
    PORT_LIB_FN(0x80103BE8, St02_cast_step, kAnim9Start),
    PORT_LIB_FN(0x80103C28, St02_cast_step, kWaitKey18),
    PORT_LIB_FN(0x80103C58, St02_cast_step, kAdvanceWaitKey23),
    PORT_FN(0x80103C98, Obj_nop),
    PORT_LIB_FN(0x80103D18, St02_cast2_main, kCast2),
    PORT_LIB_FN(0x80103D8C, St02_cast2_prop_follow, kCast2),
    PORT_FN(0x80103F08, St02_cast3_init),
    PORT_FN(0x80103F5C, St02_cast3_idle),
    PORT_FN(0x80103FEC, St02_cast3_act),
    PORT_FN(0x80104070, St02_cast3_anim3),
    PORT_LIB_FN(0x801040D8, Obj_state9_dispatch2, kCast3Behaviours),
    PORT_LIB_FN(0x80104114, St02_cast3_main, kCast3),
    PORT_LIB_FN(0x80104154, St02_cast3_main_first, kCast3))

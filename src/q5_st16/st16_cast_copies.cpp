// q5_st16's cast: the hovering actor, the talking actors and their face
// channel starts, the figures and the craft.
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st16/st16_cast.h"

namespace q5_st16 {
namespace {

using namespace stage_common;

constexpr state_table kHoverSubstates{0x80103B04};

// Talking actor 1: channel A and B script tables; its cues (sub-cut 1:
// A[1] at 60, B[0] at 50; sub-cut 0: B[1], or B[3] with the variant
// marker, then A[1] at 10).
constexpr uint32_t kT1A = 0x80103B8C, kT1B = 0x80103B9C;
constexpr talk_cue kTalker1Cues[] = {
    {1, 60, false, kT1A, 1, kNoMark},
    {1, 50, true, kT1B, 0, kNoMark},
    {0, 10, true, kT1B, 1, 3},
    {0, 10, false, kT1A, 1, kNoMark},
};
constexpr st16_talker kTalker1{0x80103BAC, kT1A, kT1B, kTalker1Cues, 4};

// Talking actor 2: tables A1, A2, B1, B2 and its cues.
constexpr uint32_t kT2A1 = 0x80103C3C, kT2A2 = 0x80103C44, kT2B1 = 0x80103C4C, kT2B2 = 0x80103C54;
constexpr talk_cue kTalker2Cues[] = {
    {0, 120, true, kT2B1, 0, kNoMark},
    {0, 40, true, kT2B1, 1, kNoMark},
    {0, 40, false, kT2A1, 1, kNoMark},
    {1, 220, true, kT2B1, 0, kNoMark},
    {1, 170, true, kT2B2, 1, kNoMark},
    {1, 170, false, kT2A2, 1, kNoMark},
};
constexpr st16_talker kTalker2{0x80103C5C, kT2A1, kT2B1, kTalker2Cues, 6};

constexpr cast_uv8_table kT1ATable{kT1A}, kT1BTable{kT1B};
constexpr cast_uv8_table kT2A1Table{kT2A1}, kT2B1Table{kT2B1}, kT2A2Table{kT2A2}, kT2B2Table{kT2B2};
constexpr state_table kTalker1Substates{0x80103BAC};
constexpr state_table kTalker2Substates{0x80103C5C};
constexpr cast_uv_grid kGrid51x55{126, 51, 55, 5};

// Figure 1 changes on frame 8 of its cue, figure 2 on the first.
constexpr st16_figure kFigure1{0x80103BB8, 8};
constexpr st16_figure kFigure2{0x80103C64, kAnyFrame};

constexpr st16_craft kCraft{0x80103BC4, 0x8010E054, 0x8010E058};

}  // namespace
}  // namespace q5_st16

using namespace q5_st16;

PORT_GAME_FILE(st16_cast_copies,
    PORT_FN(0x80100F60, Obj_nop),
    PORT_FN(0x80100F68, St16_hover_move),
    PORT_FN(0x801010CC, Obj_nop),
    PORT_LIB_FN(0x801010D4, St16_hover_main, kHoverSubstates),
    PORT_FN(0x801011B4, St16_anim1_hold),
    PORT_LIB_FN(0x80101264, Obj_state9_dispatch, kTalker1Substates),
    PORT_LIB_FN(0x801012A0, St16_talker1_main, kTalker1),
    PORT_LIB_FN(0x801014A4, Cast_uv_script8_start_a_entry, kT1ATable),
    PORT_LIB_FN(0x801014CC, Cast_uv_script8_start_b_entry, kT1BTable),
    PORT_LIB_FN(0x8010163C, St16_figure1_init, kFigure1),
    PORT_LIB_FN(0x801016B0, St16_figure1_switch, kFigure1),
    PORT_FN(0x80101770, St16_figure1_free),
    PORT_LIB_FN(0x80101790, St16_figure1_main, kFigure1),
    PORT_FN(0x801017F4, Obj_nop),
    PORT_FN(0x801017FC, Obj_nop),
    PORT_LIB_FN(0x80101804, St16_craft_takeoff, kCraft),
    PORT_FN(0x80101B20, St16_craft_return),
    PORT_LIB_FN(0x80101B88, St16_craft_main, kCraft),
    PORT_FN(0x80101C4C, St16_craft_anim1),
    PORT_FN(0x80101CE0, Obj_nop),
    PORT_LIB_FN(0x80101CE8, Obj_state9_dispatch, kTalker2Substates),
    PORT_LIB_FN(0x80101D24, St16_talker2_main, kTalker2),
    PORT_LIB_FN(0x80101F34, Cast_uv_script8_start_a_entry, kT2A1Table),
    PORT_LIB_FN(0x80101F5C, Cast_uv_script8_start_b_entry, kT2B1Table),
    PORT_LIB_FN(0x80101F84, Cast_uv_script8_start_a_entry, kT2A2Table),
    PORT_LIB_FN(0x80101FAC, Cast_uv_script8_start_b_entry, kT2B2Table),
    PORT_LIB_FN(0x80101FD4, Cast_uv_script8_step_51x55, kGrid51x55),
    PORT_LIB_FN(0x8010211C, St16_figure2_init, kFigure2),
    PORT_LIB_FN(0x80102190, St16_figure2_switch, kFigure2),
    PORT_FN(0x8010223C, St16_figure2_free),
    PORT_LIB_FN(0x8010225C, St16_figure2_main, kFigure2),
    PORT_FN(0x80102CF4, St16_craft_fx_attach))

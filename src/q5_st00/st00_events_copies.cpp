// q5_st00's event scenes: the opening, the giant's defeat and the closing
// over the one event routine, and their scripts' one-cue and empty steps.
#include "src/q5_st00/st00_events.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The scenes' set-ups and script step calls.
constexpr uint32_t kOpeningSetup = 0x80100EFC;
constexpr uint32_t kOpeningStepCall = 0x8010102C;
constexpr uint32_t kDefeatSetup = 0x80101F7C;
constexpr uint32_t kDefeatStepCall = 0x80102018;
constexpr uint32_t kClosingSetup = 0x80101888;
constexpr uint32_t kClosingStepCall = 0x8010190C;
constexpr uint32_t kNoFade = 255;

// The opening: fade wait, the player hidden in the hold, 55 frames then the
// fade-in; it ends at sub-cut 19, frame 44, into room 1.
constexpr st00_scene kOpening{
    .waits_for_fade = true, .clears_popups = false, .hides_player = true,
    .sound_file = 0x20000003, .countdown = 55, .fades_in = true,
    .setup = kOpeningSetup, .setup_runs_on = false, .step_call = kOpeningStepCall,
    .end_test = scene_end_test::after_play_at_frame, .skip_asked_first = false,
    .end_sub_cut = 19, .end_frame = 44, .refills_life = false, .draws_tint = true,
    .stage = 0, .room = 1, .x = 2822, .y = -1, .z = -4833, .arrival_fade = 2,
    .flag = 1540, .release = scene_release::shown_first};

// The giant's defeat: the hold clears the popups and keeps the player's
// flags, no fade-in; set-up, end test and play in one call; the life
// refilled; into room 4.
constexpr st00_scene kDefeat{
    .waits_for_fade = false, .clears_popups = true, .hides_player = false,
    .sound_file = 0x20000001, .countdown = 30, .fades_in = false,
    .setup = kDefeatSetup, .setup_runs_on = true, .step_call = kDefeatStepCall,
    .end_test = scene_end_test::before_play_at_cut, .skip_asked_first = false,
    .end_sub_cut = 0, .end_frame = 0, .refills_life = true, .draws_tint = false,
    .stage = 0, .room = 4, .x = 0, .y = 0, .z = 0, .arrival_fade = kNoFade,
    .flag = 1542, .release = scene_release::shown_last};

// The closing: as the opening up to its set-up; ends at the script's end
// into stage 02, room 0, the player's flags kept.
constexpr st00_scene kClosing{
    .waits_for_fade = true, .clears_popups = false, .hides_player = true,
    .sound_file = 0x20000002, .countdown = 30, .fades_in = true,
    .setup = kClosingSetup, .setup_runs_on = false, .step_call = kClosingStepCall,
    .end_test = scene_end_test::before_play_at_cut, .skip_asked_first = true,
    .end_sub_cut = 0, .end_frame = 0, .refills_life = false, .draws_tint = false,
    .stage = 2, .room = 0, .x = 0, .y = 0, .z = 0, .arrival_fade = kNoFade,
    .flag = 1541, .release = scene_release::released};

// The one-cue steps: frame, cast slot, state.
constexpr step_cue kOpeningC{30, 0, 2};
constexpr step_cue kOpeningD{0, 0, 0};
constexpr step_cue kOpeningM{0, 3, 3};
constexpr step_cue kOpeningP{0, 0, 0};
constexpr step_cue kOpeningQ{0, 0, 11};
constexpr step_cue kClosingC{0, 0, 4};
constexpr step_cue kClosingD{0, 0, 5};
constexpr step_cue kClosingG{0, 0, 6};
constexpr step_cue kClosingJ{30, 0, 9};
constexpr step_cue kClosingP{0, 1, 2};
constexpr step_cue kDefeatA{15, 1, 1};
constexpr step_cue kDefeatD{0, 0, 1};
constexpr step_cue kDefeatG{0, 0, 0};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_events_copies,
    PORT_LIB_FN(0x8010086C, St00_step_cue, kOpeningC),
    PORT_FN(0x8010089C, St00_step_empty),
    PORT_LIB_FN(0x801008A4, St00_step_cue, kOpeningD),
    PORT_LIB_FN(0x80100D04, St00_step_cue, kOpeningM),
    PORT_LIB_FN(0x80100E9C, St00_step_cue, kOpeningP),
    PORT_LIB_FN(0x80100ECC, St00_step_cue, kOpeningQ),
    PORT_LIB_FN(0x801010C4, St00_opening_event, kOpening),
    PORT_LIB_FN(0x8010148C, St00_step_cue, kClosingC),
    PORT_LIB_FN(0x801014BC, St00_step_cue, kClosingD),
    PORT_LIB_FN(0x80101598, St00_step_cue, kClosingG),
    PORT_FN(0x80101618, St00_step_empty),
    PORT_FN(0x80101660, St00_step_empty),
    PORT_FN(0x80101668, St00_step_empty),
    PORT_FN(0x80101670, St00_step_empty),
    PORT_FN(0x80101678, St00_step_empty),
    PORT_LIB_FN(0x80101680, St00_step_cue, kClosingJ),
    PORT_FN(0x8010178C, St00_step_empty),
    PORT_LIB_FN(0x8010180C, St00_step_cue, kClosingP),
    PORT_FN(0x8010183C, St00_step_empty),
    PORT_FN(0x80101880, St00_step_empty),
    PORT_LIB_FN(0x8010194C, St00_closing_event, kClosing),
    PORT_LIB_FN(0x80101B6C, St00_step_cue, kDefeatA),
    PORT_FN(0x80101D80, St00_step_empty),
    PORT_LIB_FN(0x80101DAC, St00_step_cue, kDefeatD),
    PORT_FN(0x80101DDC, St00_step_empty),
    PORT_LIB_FN(0x80101F44, St00_step_cue, kDefeatG),
    PORT_FN(0x80101F74, St00_step_empty),
    PORT_LIB_FN(0x80102058, St00_defeat_event, kDefeat))

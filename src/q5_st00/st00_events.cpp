#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/q5_st00/st00_scenes.h"

namespace q5_st00 {
namespace {

// The routine's own step byte of the event state, and its steps; a scene
// without the first fade wait numbers its steps from the hold.
constexpr field<uint8_t> kEvStep{4};
enum scene_step : uint32_t {
  kFadeWait,
  kHold,
  kSoundFile,
  kCdWait,
  kCountdown,
  kSetUp,
  kEndTest,
  kLeave,
};

constexpr uint32_t kHoldDone = 1;
constexpr uint8_t kShownAndRunning = 0x03;  // the player's alive and visible bits
constexpr uint8_t kRunning = 0x01;
constexpr uint32_t kFadeIn = 2;
constexpr uint32_t kFadeOut = 10;
constexpr uint32_t kScriptEnded = 255;
constexpr uint32_t kNoFade = 255;

// The event-routine release: the event ends and the next field play starts
// with the room change; the arguments of func_8001D494 at the end.
constexpr uint32_t kEndMode = 0, kEndResume = 1, kEndArg = 0;

bool fade_idle(module_instance* m) { return kapu::fade_state(m).get(kapu::kFadeWord) == 0; }

// The play step: the script's step routine, the camera path, the timers.
void play(module_instance* m, const st00_scene& c, uint32_t ev) {
  call_address(m, c.step_call, ev);
  func_8001EC0C(m);
  func_8001F070(m);
}

bool script_ended(module_instance* m, const st00_scene& c, guest_rec& e) {
  if (c.end_test == scene_end_test::after_play_at_frame)
    return (e.get(kapu::kEvCut1) == c.end_sub_cut &&
            uint32_t(e.get(kapu::kEvStepCount)) == c.end_frame) ||
           func_8001DE84(m) != 0;
  if (c.skip_asked_first) return func_8001DE84(m) != 0 || e.get(kapu::kEvCut0) == kScriptEnded;
  return e.get(kapu::kEvCut0) == kScriptEnded || func_8001DE84(m) != 0;
}

void set_player_running(module_instance* m) {
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) | kRunning));
}

// The stage-change request, the trigger flag cleared, the player given
// back and the event ended.
void leave(module_instance* m, const st00_scene& c, guest_rec& e) {
  if (c.refills_life) func_8005D9EC(m);
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kapu::kScrRequestWithFades);
  req.set(kapu::kScrStage, c.stage);
  req.set(kapu::kScrRoom, c.room);
  req.set(kapu::kScrTargetX, c.x);
  req.set(kapu::kScrTargetY, c.y);
  req.set(kapu::kScrTargetZ, c.z);
  req.set(kapu::kScrFacingAfter, 0);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, uint16_t(c.arrival_fade | kNoFade << 8));
  Sce_flag_off(m, c.flag);
  if (c.release == scene_release::shown_first) {
    set_player_running(m);
    func_80042314(m, kapu::kPl00Work);
  }
  e.set(kapu::kEvActive, 0);
  func_8001D494(m, kEndMode, kEndResume, kEndArg);
  if (c.release == scene_release::shown_last) set_player_running(m);
  if (c.release != scene_release::shown_first) func_80042314(m, kapu::kPl00Work);
}

}  // namespace

// A scene's event routine, one step per call: the fade wait, the player's
// hold, the scene's sound file, the CD, the countdown (and the fade-in),
// the scene's set-up, the play steps until the script's end or a skip
// (with no fade running) starts the fade-out, and once the fade has ended
// the stage-change request and the event's end.
uint32_t St00_scene_event(module_instance* m, const st00_scene& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t first = c.waits_for_fade ? kFadeWait : kHold;
  auto step = [&] { return e.get(kEvStep) + first; };
  auto next = [&] { e.set(kEvStep, uint8_t(e.get(kEvStep) + 1)); };
  const uint32_t entry = step();
  switch (entry) {
    case kFadeWait:
      if (fade_idle(m)) next();
      break;
    case kHold:
      if (c.clears_popups) func_8005D7C0(m);
      if (func_80042238(m, kapu::kPl00Work) == kHoldDone) {
        if (c.hides_player) {
          guest_rec pl{m, kapu::kPl00Work};
          pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) & ~kShownAndRunning));
        }
        next();
      }
      break;
    case kSoundFile:
      func_8001B33C(m);
      func_8001D58C(m, c.sound_file);
      next();
      break;
    case kCdWait:
      if (func_8001D878(m) != 0) {
        e.set(kapu::kEvTimer, c.countdown);
        next();
      }
      break;
    case kCountdown: {
      const int32_t left = e.get(kapu::kEvTimer) - 1;
      e.set(kapu::kEvTimer, left);
      if (left == 0) {
        next();
        if (c.fades_in) func_80017C30(m, kFadeIn);
      }
      break;
    }
    case kSetUp:
      call_address(m, c.setup, ev);
      next();
      if (!c.setup_runs_on) break;
      [[fallthrough]];
    case kEndTest:
      if (c.end_test == scene_end_test::after_play_at_frame) {
        play(m, c, ev);
        if (fade_idle(m) && script_ended(m, c, e)) {
          func_80017C30(m, kFadeOut);
          next();
        }
        break;
      }
      // Tested on the cut the previous frame's timers left; the leave
      // step's work follows in the same call.
      if (fade_idle(m) && script_ended(m, c, e)) {
        func_80017C30(m, kFadeOut);
        next();
      }
      [[fallthrough]];
    case kLeave:
      play(m, c, ev);
      if (step() == kLeave && fade_idle(m)) leave(m, c, e);
      break;
    default:
      break;
  }
  if (c.draws_tint && (entry == kEndTest || entry == kLeave) && port::load_u8(m, kSt00TintOn) != 0)
    Screen_tint_draw(m, port::load_u8(m, kSt00TintRed), port::load_u8(m, kSt00TintGreen),
                     port::load_u8(m, kSt00TintBlue), port::load_u8(m, kSt00TintMode));
  return 0;
}

// A script step's one cue: on the step's frame `frame` the cast slot's work
// goes to the state, its step cleared.
uint32_t St00_step_cue(module_instance* m, const step_cue& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kapu::kEvStepCount) != c.frame) return 0;
  const uint32_t work = load_u32(m, ev + kapu::kEvCast + 4 * c.slot);
  // MENDED: the console wrote the state through an empty slot's 0 (into
  // the bottom of memory); an empty slot is skipped (St00EventsTest.EmptySlotCueIsSkipped).
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjBehaviour, uint8_t(c.state));
  w.set(kapu::kObjSubState, 0);
  return 0;
}

// A script step that needs no cue.
uint32_t St00_step_empty(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

namespace {

// The scenes' set-ups and script step calls.
constexpr uint32_t kOpeningSetup = 0x80100EFC;
constexpr uint32_t kOpeningStepCall = 0x8010102C;
constexpr uint32_t kDefeatSetup = 0x80101F7C;
constexpr uint32_t kDefeatStepCall = 0x80102018;
constexpr uint32_t kClosingSetup = 0x80101888;
constexpr uint32_t kClosingStepCall = 0x8010190C;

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

PORT_GAME_FILE(st00_events,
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

// The title side's modes: the press-start screen, the title menu with its
// difficulty choice, the load and message screens, and the small step
// routines that wait for a fade.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {


// Fade types of the title side.
constexpr uint32_t kFadeIn = 1;
constexpr uint32_t kFadeInTitle = 2;
constexpr uint32_t kFadeOut = 9;
constexpr uint32_t kFadeOutTitle = 10;
constexpr uint32_t kFadeToPlay = 22;

// Sounds (the cursor sound 129 as the text windows name it).
constexpr uint32_t kSoundBack = 131;
constexpr uint32_t kSoundItem[] = {166, 167, 168};

// Modes entered from here.
constexpr uint32_t kModePressStart = 2;
constexpr uint32_t kModeMenu = 4;
constexpr uint32_t kModeLoad = 5;
constexpr uint32_t kModeMessage = 6;

constexpr int32_t kPressStartFrames = 900;

// Menu items: new game, load, message, and the difficulty when the game
// has been completed.
constexpr int32_t kItemNewGame = 0;
constexpr int32_t kItemLoad = 1;
constexpr int32_t kItemMessage = 2;
constexpr int32_t kItemDifficulty = 3;
constexpr int32_t kHardest = 2;
constexpr uint32_t kMenuStepStartPlay = 5;

// The memory-card screen record and its routines by screen number.
constexpr port::field<int16_t> kCardRunFlag{2};
constexpr port::field<uint8_t> kCardScreenNumber{4};
constexpr port::field<uint16_t> kCardHeld{8};
constexpr port::field<uint16_t> kCardPressed{10};

// The message screen's message and the text system's message-done flag.
constexpr uint32_t kTextMessageDone = 0x40;
constexpr uint32_t kMessageOption = 255;

bool fading(module_instance* m) { return fade_state(m).get(kFadeWord) != 0; }

void sound(module_instance* m, uint32_t id, uint32_t a) { Sound_call(m, id, a, 0); }

// The lowest difficulty: 0 once a fast or hard completion allows it.
int32_t lowest_difficulty(module_instance* m) {
  return game_status(m).get(kStatusAllowEasiest) != 0 ? 0 : 1;
}

void difficulty_step(module_instance* m, int32_t by) {
  guest_rec s = game_status(m);
  int32_t d = int8_t(s.get(kStatusDifficulty)) + by;
  if (d < lowest_difficulty(m)) d = kHardest;
  if (d > kHardest) d = lowest_difficulty(m);
  s.set(kStatusDifficulty, d);
}

// One step of the memory-card screen with pad 1's buttons; returns the
// routine's step advance.
uint32_t card_step(module_instance* m) {
  guest_rec c{m, kCardMenuWork};
  c.set(kCardRunFlag, 0);
  c.set(kCardPressed, load_u16(m, kPad1Pressed));
  c.set(kCardHeld, load_u16(m, kPad1Held));
  return call_address(m, load_u32(m, kCardScreens + 4 * c.get(kCardScreenNumber)), kCardMenuWork);
}

void menu_bg(module_instance* m) { Menu_bg_draw(m); }

// Step 0 of the load and message screens: while the menu's fade-out runs
// the menu stays on screen; then the fade-in starts.
bool screen_fade_in(module_instance* m, guest_rec mode) {
  if (fading(m)) {
    Title_backdrop_draw(m);
    Title_menu_draw(m, uint32_t(mode.get(kModeCursor)));
    menu_bg(m);
    return false;
  }
  func_80017C30(m, kFadeIn);
  mode.set(kModeStep, 1);
  return true;
}

}  // namespace

// Mode 2, the press-start screen: fades in, shows the prompt for 900
// frames and then fades out to the demonstration.
uint32_t Title_start_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  switch (mode.get(kModeStep)) {
    case 0:
      if (fading(m)) return 0;
      func_80017C30(m, kFadeInTitle);
      mode.set(kModeStep, 1);
      [[fallthrough]];
    case 1:
      MojiTaskKill(m);
      mode.set(kModeTimer, kPressStartFrames);
      mode.set(kModeStep, 2);
      Title_backdrop_draw(m);
      break;
    case 2:
      Title_backdrop_draw(m);
      Mode_step_after_fade(m, r);
      break;
    case 3: {
      Title_backdrop_draw(m);
      Title_prompt_draw(m);
      int32_t t = mode.get(kModeTimer);
      mode.set(kModeTimer, t - 1);
      if (t == 1) {
        mode.set(kModeStep, 4);
        func_80017C30(m, kFadeOutTitle);
      }
      break;
    }
    case 4:
      MojiTaskKill(m);
      Title_backdrop_draw(m);
      Mode_next_after_fade(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// Mode 4, the title menu: moves the cursor, changes the difficulty, and
// starts a new game, the load or the message screen, or goes back.
uint32_t Title_menu_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  guest_rec status = game_status(m);
  switch (mode.get(kModeStep)) {
    case 0:
      if (fading(m)) return 0;
      func_80017C30(m, kFadeIn);
      mode.set(kModeStep, 1);
      [[fallthrough]];
    case 1:
      MojiTaskKill(m);
      mode.set(kModeStep, 2);
      status.set(kStatusStage, 0);
      status.set(kStatusRoom, 0);
      Title_backdrop_draw(m);
      Title_menu_draw(m, uint32_t(mode.get(kModeCursor)));
      break;
    case 2:
      Title_backdrop_draw(m);
      Title_menu_draw(m, uint32_t(mode.get(kModeCursor)));
      Mode_step_after_fade(m, r);
      break;
    case 3: {
      Title_backdrop_draw(m);
      Title_menu_draw(m, uint32_t(mode.get(kModeCursor)));
      uint32_t pressed = load_u16(m, kPad1Pressed);
      int32_t cursor = mode.get(kModeCursor);
      if ((pressed & kPadUp) && cursor > 0) {
        sound(m, kSoundCursor, 1);
        mode.set(kModeCursor, cursor - 1);
        return 0;
      }
      int32_t last = kItemMessage + (status.get(kStatusCompletions) != 0 ? 1 : 0);
      if ((pressed & kPadDown) && cursor < last) {
        sound(m, kSoundCursor, 1);
        mode.set(kModeCursor, cursor + 1);
        return 0;
      }
      if ((pressed & kPadLeft) && cursor == kItemDifficulty) {
        sound(m, kSoundCursor, 1);
        difficulty_step(m, -1);
      }
      if ((pressed & kPadRight) && cursor == kItemDifficulty) {
        sound(m, kSoundCursor, 1);
        difficulty_step(m, 1);
      }
      if (pressed & (kPadCross | kPadStart)) {
        switch (cursor) {
          case kItemNewGame:
            mode.set(kModeStep, kMenuStepStartPlay);
            func_80017C30(m, kFadeToPlay);
            sound(m, kSoundItem[0], 0);
            break;
          case kItemLoad:
            mode.set(kModeAndStep, mode_and_step(kModeLoad, 0));
            func_80017C30(m, kFadeOut);
            sound(m, kSoundItem[1], 0);
            break;
          case kItemMessage:
            mode.set(kModeAndStep, mode_and_step(kModeMessage, 0));
            func_80017C30(m, kFadeOut);
            sound(m, kSoundItem[2], 0);
            break;
          case kItemDifficulty:
            difficulty_step(m, 1);
            sound(m, kSoundCursor, 1);
            break;
          default:
            break;
        }
      } else if (pressed & kPadTriangle) {
        sound(m, kSoundBack, 1);
        mode.set(kModeAndStep, mode_and_step(kModePressStart, 1));
        mode.set(kModeBackFlag, 1);
      }
      break;
    }
    case kMenuStepStartPlay:
      Title_backdrop_draw(m);
      Title_menu_draw(m, uint32_t(mode.get(kModeCursor)));
      MojiTaskKill(m);
      status.set(kStatusStartFlags, 0);
      Task_restart_inline(m, kIngameLoopEntry);
      break;
    default:
      break;
  }
  return 0;
}

// The load screen: runs the memory-card screen; a loaded game starts play,
// anything else goes back to the menu.
uint32_t Title_load_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  switch (mode.get(kModeStep)) {
    case 0:
      if (!screen_fade_in(m, mode)) return 0;
      [[fallthrough]];
    case 1:
      MojiTaskKill(m);
      mode.set(kModeStep, 2);
      menu_bg(m);
      break;
    case 2:
      store_u16(m, kPad1Pressed, 0);
      store_u16(m, kPad1Held, 0);
      card_step(m);
      Title_scene_draw(m);
      Mode_step_after_fade(m, r);
      menu_bg(m);
      break;
    case 3:
      mode.set(kModeStep, mode.get(kModeStep) + card_step(m));
      Title_scene_draw(m);
      menu_bg(m);
      break;
    case 4:
      if (game_status(m).get(kStatusStartFlags) == kStartContinue) {
        func_80017C30(m, kFadeToPlay);
        menu_bg(m);
        Task_restart_inline(m, kIngameLoopEntry);
      } else {
        func_80017C30(m, kFadeOut);
        Title_scene_draw(m);
        mode.set(kModeAndStep, mode_and_step(kModeMenu, 0));
        menu_bg(m);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The message screen: shows the title message until it ends or start is
// pressed, then goes back to the menu.
uint32_t Title_message_mode(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  switch (mode.get(kModeStep)) {
    case 0:
      if (!screen_fade_in(m, mode)) return 0;
      [[fallthrough]];
    case 1:
      MojiTaskKill(m);
      MojiTaskExec(m, 0, load_u32(m, kMessageScreenScript), kMessageOption);
      mode.set(kModeStep, 2);
      Title_scene_draw(m);
      menu_bg(m);
      break;
    case 2: {
      bool start = (load_u16(m, kPad1Pressed) & kPadStart) != 0;
      bool done = (load_u8(m, kTextFlagsByte) & kTextMessageDone) != 0;
      if (!done && !start) {
        Title_scene_draw(m);
        menu_bg(m);
        return 0;
      }
      if (start) sound(m, kSoundBack, 1);
      func_80017C30(m, kFadeOut);
      mode.set(kModeAndStep, mode_and_step(kModeMenu, 0));
      Title_scene_draw(m);
      menu_bg(m);
      break;
    }
    default:
      menu_bg(m);
      break;
  }
  return 0;
}

// Sends the mode sequence back to mode 0.
uint32_t Mode_restart(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec{m, r}.set(kModeAndStep, 0);
  return 0;
}

// A mode's step moves on once no fade runs.
uint32_t Mode_step_after_fade(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  if (!fading(m)) mode.set(kModeStep, mode.get(kModeStep) + 1);
  return 0;
}

// The next mode begins once no fade runs.
uint32_t Mode_next_after_fade(module_instance* m, uint32_t r) {
  fn_frame f(m);
  guest_rec mode{m, r};
  if (fading(m)) return 0;
  mode.set(kModeStep, 0);
  mode.set(kModeNumber, mode.get(kModeNumber) + 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(title_modes,
    PORT_FN(0x800136B8, Title_start_mode),
    PORT_FN(0x80013890, Mode_restart),
    PORT_FN(0x8001389C, Title_menu_mode),
    PORT_FN(0x80013CA0, Title_load_mode),
    PORT_FN(0x80013E0C, Title_message_mode),
    PORT_FN(0x80013F60, Mode_step_after_fade),
    PORT_FN(0x80013F8C, Mode_next_after_fade))

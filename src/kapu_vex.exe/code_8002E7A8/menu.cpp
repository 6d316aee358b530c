// The sub-screen menu's state machine: the top menu, the rules every page
// shares (opening on its file, cancel, page switching, closing), the script
// page, the quit-to-title confirmation and leaving the menu.
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"

#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/obj_exec.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

// Raw scripts of the top menu and the two quit questions.
constexpr uint32_t kTopMenuScript = 0x8008CB94;
constexpr uint32_t kQuitQuestion1 = 0x8008CE78;
constexpr uint32_t kQuitQuestion2 = 0x8008CE84;

// The top menu's logo and its answers: pages 2-6, then leave.
constexpr uint32_t kTopLogo = 0x20006;
constexpr uint32_t kTopChoices = 6;
constexpr uint8_t kTopChoiceState[kTopChoices] = {2, 3, 4, 5, 6, kMenuLeave};

// The seek position of the menu's base record (record 22 of the base-record
// table).
constexpr uint32_t kMenuBaseSeek = 0x80082DD8;

constexpr uint32_t kPadCancel = kPadTriangle | kPadStart;

// The player's movement-parameter row and its loader; the shot switch.
constexpr uint32_t kShotPool = 8;     // the 268-byte pool
constexpr uint32_t kFreeWorks = 128;  // release operation

// The quit's soft reset.
constexpr uint32_t kSpuKeyOffVoices = 0xFF8000;  // voices 15-23
constexpr uint32_t kTitleFlagByte = 0x800BE3B7;  // scenario flag 510
constexpr uint32_t kTitleFlagBit = 0x02;
constexpr uint32_t kModeGameLoop = 1;

guest_rec menu(module_instance* m, uint32_t record) { return guest_rec{m, record}; }

bool answered(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswered; }
uint32_t answer(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswer; }
uint32_t pressed(module_instance* m) { return load_u16(m, kPad1Pressed); }

void set_state(guest_rec r, uint32_t state) { r.set(kMenuStateWord, state); }

}  // namespace

void menu_sound(module_instance* m, uint32_t id) { moji_menu_sound(m, id); }

void menu_step(guest_rec r, uint32_t n) { r.set(kMenuStepWord, n); }

void menu_logos_off(module_instance* m) {
  Obj_work_run_all(m);
  Game_logo_clear_all(m);
}

void menu_page_load(module_instance* m, guest_rec r, uint32_t file) {
  MojiTaskKill(m);
  menu_logos_off(m);
  Cd_read_comb(m, file);
  r.set(kMenuStep, r.get(kMenuStep) + 1);
}

bool menu_page_ready(module_instance* m) {
  if (load_u32(m, kCdQueueWritePtr) != kCdQueue) return false;
  Cd_request_cmd7(m, load_u32(m, kMenuBaseSeek));
  return true;
}

void menu_page_closing(module_instance* m, guest_rec r) {
  if (load_u32(m, kCdQueueWritePtr) != kCdQueue) return;
  set_state(r, kMenuTopOpen);
}

// Resets the menu record at menu start: top menu, and the part slots and
// in-use weapon as they were.
uint32_t Menu_state_init(module_instance* m) {
  fn_frame f(m);
  guest_rec r{m, kMenuWork};
  set_state(r, kMenuTopOpen);
  for (uint32_t i = 0; i < 3; ++i) r.set(kMenuSavedPart.nth(i, 1), load_u8(m, kPl0PartSlots + i));
  r.set(kMenuSavedWeapon, load_u8(m, kPl0WeaponInUse));
  return 0;
}

// One frame of the menu: its background, then the current state's handler.
uint32_t Menu_run(module_instance* m) {
  fn_frame f(m);
  Menu_bg_draw(m);
  guest_rec r{m, kMenuWork};
  return call_address(m, load_u32(m, kMenuHandlers + 4 * r.get(kMenuState)), kMenuWork);
}

// State 0: opens the top menu with its logo and header.
uint32_t Menu_top_open(module_instance* m, uint32_t record) {
  fn_frame f(m);
  MojiTaskKill(m);
  MojiTaskExec(m, 0, load_u32(m, kTopMenuScript), kMojiNoMessage);
  Game_logo_set(m, 0, kTopLogo);
  Menu_header_draw(m);
  set_state(menu(m, record), kMenuTop);
  return 0;
}

// State 1: the top menu's choice opens a page or leaves; select asks to
// quit, start leaves.
uint32_t Menu_top_select(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r = menu(m, record);
  Menu_header_draw(m);
  if (answered(m)) {
    uint32_t a = answer(m);
    if (a < kTopChoices) set_state(r, kTopChoiceState[a]);
    return 0;
  }
  uint32_t p = pressed(m);
  if (p & kPadSelect) set_state(r, kMenuQuit);
  else if (p & kPadStart) set_state(r, kMenuLeave);
  return 0;
}

// The pages' cancel: triangle or start closes the page (1), else 0.
uint32_t Menu_page_cancel(module_instance* m) {
  fn_frame f(m);
  if (!(pressed(m) & kPadCancel)) return 0;
  menu_sound(m, kSoundCancel);
  MojiTaskKill(m);
  menu_logos_off(m);
  Cd_read_comb(m, kMenuFileBack);
  return 1;
}

// The pages' switch: L1 to the previous page, R1 to the next, round the
// five pages.
uint32_t Menu_page_rotate(module_instance* m, uint32_t record) {
  fn_frame f(m);
  uint32_t p = pressed(m);
  if (!(p & (kPadL1 | kPadR1))) return 0;
  menu_sound(m, kSoundConfirm);
  MojiTaskKill(m);
  menu_logos_off(m);
  guest_rec r = menu(m, record);
  int32_t c = int32_t(r.get(kMenuState));
  int32_t s;
  if (p & kPadL1) {
    s = sext8(uint32_t(c - 1));
    if (s < int32_t(kMenuFirstPage)) s = kMenuLastPage;
  } else {
    s = sext8(uint32_t(c + 1));
    if (s >= int32_t(kMenuQuit)) s = kMenuFirstPage;
  }
  menu_step(r, 0);
  r.set(kMenuState, s);
  return 0;
}

// The script page: a raw script of its own; start or its answer closes it
// and reloads the player's movement parameters.
uint32_t Menu_page_script(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r = menu(m, record);
  switch (r.get(kMenuStep)) {
    case 0:
      menu_page_load(m, r, kMenuFileTexts);
      break;
    case 1:
      if (!menu_page_ready(m)) break;
      MojiTaskExec(m, 0, load_u32(m, kMessageScreenScript), kMojiNoMessage);
      r.set(kMenuStep, 2);
      break;
    case 2: {
      bool start = pressed(m) & kPadStart;
      if (answered(m)) {
        if (start) menu_sound(m, kSoundCancel);
      } else if (start) {
        menu_sound(m, kSoundCancel);
      } else {
        Menu_page_rotate(m, record);
        break;
      }
      MojiTaskKill(m);
      func_800425FC(m, kPl00Work, load_u8(m, kPlButtonRowSel));
      Cd_read_comb(m, kMenuFileBack);
      r.set(kMenuStep, 3);
      break;
    }
    case 3:
      menu_page_closing(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// State 7: two questions; answering 0 to both goes back to the start of
// the game (a soft reset without its fade), anything else to the top menu.
uint32_t Menu_quit_confirm(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r = menu(m, record);
  Menu_header_draw(m);
  switch (r.get(kMenuStep)) {
    case 0:
      MojiTaskExec(m, 0, load_u32(m, kQuitQuestion1), kMojiNoMessage);
      r.set(kMenuStep, 1);
      break;
    case 1:
      if (!answered(m)) break;
      if (answer(m) != 0) {
        set_state(r, kMenuTopOpen);
        break;
      }
      MojiTaskExec(m, 0, load_u32(m, kQuitQuestion2), kMojiNoMessage);
      r.set(kMenuStep, 2);
      break;
    case 2:
      if (!answered(m)) break;
      if (answer(m) != 0) {
        set_state(r, kMenuTopOpen);
        break;
      }
      MojiTaskKill(m);
      for (uint32_t i = 0; i < 3; ++i) store_u32(m, kTalkReq + 4 * i, 0);
      Game_logo_clear_all(m);
      store_u16(m, kCardMenuWork, 0);
      store_u32(m, kCardMenuWork + kCmModeWord.offset, 0);
      SpuSetKey(m, 0, kSpuKeyOffVoices);
      func_8001B33C(m);
      func_8001D494(m, 0, kCdSubStop, 0);
      store_u8(m, kTitleFlagByte, load_u8(m, kTitleFlagByte) & ~kTitleFlagBit);
      store_u16(m, kGameMode, kModeGameLoop);
      store_u32(m, kTaskNextEntry, kGameLoopEntry);
      store_u32(m, kTaskEntrySwitch, 1);
      ChangeTh(m, kRootThread);
      break;
    default:
      break;
  }
  return 0;
}

// State 8: ends the menu (1). A changed part slot or in-use weapon resets
// the player's shot; a changed weapon also frees the shots.
uint32_t Menu_leave(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r = menu(m, record);
  bool weapon_changed = r.get(kMenuSavedWeapon) != load_u8(m, kPl0WeaponInUse);
  if (!weapon_changed && r.get(kMenuSavedParts01) == load_u16(m, kPl0PartSlots) &&
      r.get(kMenuSavedPart2) == load_u8(m, kPl0PartSlots + 2))
    return 1;
  Pl00_shot_enable_off(m, kPl00Work);
  store_u8(m, kPl0ShotEnable, load_u8(m, kPl0ShotEnable) | 1);
  if (weapon_changed) Obj_work_flag_change(m, kShotPool, kFreeWorks);
  store_u8(m, kPl00Work + kPl00InvulnU.offset, 0);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu,
    PORT_FN(0x8005EBE4, Menu_state_init),
    PORT_FN(0x8005EC34, Menu_run),
    PORT_FN(0x8005EC80, Menu_top_open),
    PORT_FN(0x8005ECE0, Menu_top_select),
    PORT_FN(0x80060B00, Menu_page_script),
    PORT_FN(0x80060C70, Menu_quit_confirm),
    PORT_FN(0x80060DB8, Menu_leave),
    PORT_FN(0x80060E64, Menu_page_cancel),
    PORT_FN(0x80060EC0, Menu_page_rotate))

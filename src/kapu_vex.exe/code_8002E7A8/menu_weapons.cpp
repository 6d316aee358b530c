// The menu's special weapon page: the weapon list with the picture, stat
// bars and energy of the weapon under the cursor, the equipped mark, the
// descriptions and the switch that puts the equipped weapon in use.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kPromptInUse = 92, kPromptNone = 93;
constexpr uint32_t kListMessage = 47;
constexpr uint32_t kMsgNoWeapon = 97, kMsgNotHere = 96, kMsgUseOff = 95, kMsgUseOn = 94;
constexpr uint32_t kFirstDescription = 228;
// Window 0 carries the prompt, the use replies and the descriptions in turn; window 1 holds the
// list.
constexpr uint32_t kPromptWindow = 0, kListWindow = 1;

// Logos: the equipped mark, the weapon's picture (or none), two frames.
constexpr uint32_t kLogoEquipped = 0x2001C;
constexpr uint32_t kLogoPicture0 = 0x20009;
// Comes right after the last weapon picture: entry 12 gives 0x20009 + 12 = 0x20015.
constexpr uint32_t kLogoNoPicture = 0x20016;
constexpr uint32_t kLogoFrame2 = 0x20017;
constexpr uint32_t kLogoFrame3 = 0x20008;

// Steps.
constexpr uint32_t kStepPrompt = 2, kStepBrowse = 3, kStepDescription = 4, kStepBackToPrompt = 5,
                   kStepClosing = 6;
constexpr uint32_t kAnswerBrowse = 0, kAnswerUse = 1, kAnswerClose = 2;
constexpr uint32_t kLastEntry = 12;
// One past the last weapon entry; choosing it goes back to the prompt.
constexpr uint32_t kLeaveEntry = 13;

// The player's switch bytes and the weapons' ownership flags.
constexpr uint32_t kWeaponOwnedFlags = 1216;
// Subtracting 128 leaves the same low byte as adding it: weapon 4 gives 0xFFFFFF84, whose low byte
// is 0x84.
constexpr uint32_t kItemParamBase = 128;  // Moji_param_item = 0x80 + weapon
constexpr uint32_t kPadCancel = kPadTriangle | kPadStart;

constexpr uint32_t kStatLevels = 4;
constexpr uint32_t kNoStat = 255;
constexpr uint32_t kNoStatBar = 88;

bool answered(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswered; }
uint32_t answer(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswer; }
bool text_open(module_instance* m) { return load_u32(m, kMojiMask) & kMaskWindow0Open; }
bool owned(module_instance* m, uint32_t w) { return Sce_flag_test(m, kWeaponOwnedFlags + w); }
void say(module_instance* m, uint32_t message) {
  MojiTaskExec(m, kPromptWindow, kMenuBank, message);
}

// The prompt's use switch.
void use_switch(module_instance* m) {
  // The tests run in order: nothing equipped, then the permission, then the toggle. A permission
  // of 0 or below therefore also refuses to put away a weapon that is already out.
  uint32_t t = load_u8(m, kPl0WeaponEquipped);
  if (t == 0) {
    say(m, kMsgNoWeapon);
  } else if (load_s8(m, kPl0WeaponPermission) <= 0) {
    say(m, kMsgNotHere);
  } else if (load_u8(m, kPl0WeaponOut) != 0) {
    say(m, kMsgUseOff);
    // Only the out and in-use bytes are cleared; the equipped byte stays, so the next use brings
    // the same weapon back.
    store_u8(m, kPl0WeaponOut, 0);
    store_u8(m, kPl0WeaponInUse, 0);
  } else {
    // The menu code sets the item parameter through its own copy of the setter.
    Moji_param_item_set(m, t - kItemParamBase);
    say(m, kMsgUseOn);
    store_u8(m, kPl0WeaponOut, 1);
    store_u8(m, kPl0WeaponInUse, t);
  }
}

}  // namespace

uint32_t Menu_weapon_bar_targets(module_instance* m, uint32_t record, int32_t id);

// The special weapon page, by step; the five bars and the energy are
// drawn in steps 1 to 5.
uint32_t Menu_page_weapons(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  uint32_t step = r.get(kMenuStep);
  // The step is read once, so a step set below takes effect on the next call. Browsing alternates
  // with descriptions, and both browsing and the use switch return through step 5 to step 1, which
  // puts the prompt up again.
  switch (step) {
    case 0:
      menu_page_load(m, r, kMenuFileParts);
      r.set(kMenuAux, 0);
      return 0;
    case 1:
      if (!menu_page_ready(m)) break;
      say(m, load_u8(m, kPl0WeaponInUse) == 0 ? kPromptNone : kPromptInUse);
      // Step 1 runs again after every return to the prompt. Testing window 1's open bit
      // (0x08000000 >> 1) keeps the list and its logos from being set up a second time.
      if (!(load_u32(m, kMojiMask) & (kMaskWindow0Open >> kListWindow))) {
        MojiTaskExec(m, kListWindow, kMenuBank, kListMessage);
        // This setup shows entry 0, which is weapon 0, so the mark belongs here only when the
        // equipped byte is 0.
        if (load_u8(m, kPl0WeaponEquipped) == 0) Game_logo_set(m, 0, kLogoEquipped);
        Game_logo_set(m, 1, kLogoPicture0);
        Game_logo_set(m, 2, kLogoFrame2);
        Game_logo_set(m, 3, kLogoFrame3);
        Menu_weapon_bar_targets(m, record, 0);
      }
      r.set(kMenuStep, kStepPrompt);
      break;
    case kStepPrompt:
      if (!answered(m)) {
        Menu_page_rotate(m, record);
        break;
      }
      switch (answer(m)) {
        case kAnswerBrowse:
          menu_sound(m, kSoundConfirm);
          r.set(kMenuStep, kStepBrowse);
          break;
        case kAnswerUse:
          use_switch(m);
          r.set(kMenuStep, kStepBackToPrompt);
          break;
        case kAnswerClose:
          menu_sound(m, kSoundCancel);
          MojiTaskKill(m);
          Game_logo_kill(m, -1);
          Cd_read_comb(m, kMenuFileBack);
          r.set(kMenuStep, kStepClosing);
          break;
        default:
          break;
      }
      break;
    case kStepBrowse: {
      uint32_t v = load_u8(m, kWindow1Answer);
      r.set(kMenuEntry, v);
      // List entries skip weapon id 1: entry 0 is weapon 0, entry 1 is weapon 2 and entry 12 is
      // weapon 13.
      uint32_t w = v == 0 ? 0 : v + 1;
      r.set(kMenuAux, w);
      // The range test comes first, so the leave entry, which maps to 14, never reaches the
      // ownership flags.
      if (v <= kLastEntry && owned(m, w)) {
        Game_logo_set(m, 1, kLogoPicture0 + v);
        if (w == load_u8(m, kPl0WeaponEquipped)) Game_logo_set(m, 0, kLogoEquipped);
        else Game_logo_kill(m, 0);
        Menu_weapon_bar_targets(m, record, int32_t(w));
      } else {
        r.set(kMenuAux, 0);
        Game_logo_set(m, 1, kLogoNoPicture);
        Game_logo_kill(m, 0);
        // A negative id clears the bars, for the leave entry as well as for a weapon not owned.
        Menu_weapon_bar_targets(m, record, -1);
      }
      // The moved bits shift left by window number, unlike the open bits, which shift right:
      // window 1 is 0x00040000. The new targets are already stored at this point.
      if (load_u32(m, kMojiResult) & (kResultMoved0 << kListWindow)) Menu_bars_restart(m, record);
      if (answered(m)) {
        uint32_t e = r.get(kMenuEntry);
        // Tested before ownership because w is 14 here and stands for no list weapon.
        if (e == kLeaveEntry) {
          menu_sound(m, kSoundConfirm);
          r.set(kMenuStep, kStepBackToPrompt);
        } else if (owned(m, w)) {
          menu_sound(m, kSoundConfirm);
          // Descriptions are numbered by list entry, not weapon id: weapon 2 is entry 1 and shows
          // message 229.
          say(m, kFirstDescription + e);
          r.set(kMenuStep, kStepDescription);
        } else {
          menu_sound(m, kSoundCancel);
        }
      } else if (load_u16(m, kPad1Pressed) & kPadCancel) {
        menu_sound(m, kSoundCancel);
        r.set(kMenuStep, kStepBackToPrompt);
      } else {
        Menu_page_rotate(m, record);
      }
      break;
    }
    case kStepDescription:
      // The description occupies window 0, so browsing resumes only once that window has closed.
      if (!text_open(m)) menu_step(r, kStepBrowse);
      break;
    case kStepBackToPrompt:
      // Waits for a reply still showing in window 0, since step 1 opens the prompt in that same
      // window.
      if (!text_open(m)) menu_step(r, 1);
      break;
    case kStepClosing:
      menu_page_closing(m, r);
      return 0;
    default:
      return 0;
  }
  Menu_bars_step(m, record, 1);
  return 0;
}

// The weapon bars' targets: weapon id's five stats at its levels (88 and
// the no-value mark for a stat it lacks); a negative id clears them.
uint32_t Menu_weapon_bar_targets(module_instance* m, uint32_t record, int32_t id) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kBarRows; ++k) {
    guest_rec b{m, bar_row(record, k)};
    // Handled before any table read, because a negative id would index outside the tables.
    if (id < 0) {
      b.set(kBarTargetA, 0);
      b.set(kBarNoValue, 0);
      continue;
    }
    uint32_t row = load_u16(m, kWeaponStatRows + 2 * uint32_t(id));
    int32_t level = load_s8(m, kPl0WeaponRecs + kMenuWeaponRecBytes * uint32_t(id) + k);
    // Each stat has four consecutive bytes, one per level: stat 2 at level 3 is byte 4 * 2 + 3 =
    // 11 of the weapon's row. The level must be 0 to 3, as a larger one would read into the next
    // stat's bytes.
    uint32_t v = load_u8(m, kWeaponStatTable + kWeaponStatRowBytes * row + kStatLevels * k +
                                uint32_t(level));
    if (v == kNoStat) {
      b.set(kBarTargetA, kNoStatBar);
      b.set(kBarNoValue, 1);
    } else {
      b.set(kBarTargetA, v);
      // The mark is written on every path, so one left by the previous weapon does not stay on
      // this bar.
      b.set(kBarNoValue, 0);
    }
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu_weapons,
    PORT_FN(0x80060618, Menu_page_weapons),
    PORT_FN(0x80061840, Menu_weapon_bar_targets))

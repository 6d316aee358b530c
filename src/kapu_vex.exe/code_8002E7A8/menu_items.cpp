// The menu's items page: the list of consumable items, and the use of the
// four usable ones (release the life highlight's hold, refill the special
// weapon, the two timed effects), each consumed by clearing its flag.
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"

namespace kapu {
namespace {

constexpr uint32_t kItemListMessage = 20;
constexpr uint32_t kEmptyEntry = 255;
constexpr uint32_t kListWindow = 1;
constexpr uint32_t kAskWindow = 0;
// Window 2's pad is blocked from the choice until the offer's text closes.
constexpr uint32_t kMaskPadBlock2 = kMaskPadBlock0 >> 2;

// Items and their messages.
constexpr uint32_t kItemHoldRelease = 64;
constexpr uint32_t kItemWeaponRefill = 65;
constexpr uint32_t kItemEffect = 66;
constexpr uint32_t kItemGuard = 67;
constexpr uint32_t kItemOwnedFlags = 1280;  // flag of item n: 1280 + n
constexpr uint32_t kMsgNoHold = 88;
constexpr uint32_t kMsgAskHoldRelease = 80, kMsgHoldReleased = 81;
constexpr uint32_t kMsgNoWeaponStat = 59, kMsgWeaponFull = 58;
constexpr uint32_t kMsgAskRefill = 82, kMsgRefilled = 83;
constexpr uint32_t kMsgAskEffect = 84, kMsgEffect = 85;
constexpr uint32_t kMsgAskGuard = 86, kMsgGuard = 87;
constexpr uint32_t kMsgUnusable = 90, kMsgUnusableHigh = 91;
constexpr uint32_t kFirstHighItem = 88;
constexpr uint32_t kEffectFrames = 1800;
constexpr uint32_t kGuardFrames = 900;

// The special weapons' stat table: row per weapon id, stat 1 per level.
constexpr uint32_t kWeaponStat1ByLevel = 0x8008D7EC;
constexpr uint32_t kNoStat = 255;
constexpr uint32_t kWeaponLevel1 = 1;  // the stat-1 level byte of a weapon record

// Steps.
constexpr uint32_t kStepChoose = 2, kStepOffer = 3, kStepAsk = 4, kStepDeclined = 5,
                   kStepUsed = 6, kStepClosing = 7;

bool answered(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswered; }
uint32_t answer(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswer; }
void say(module_instance* m, uint32_t message) {
  MojiTaskExec(m, kAskWindow, kMenuBank, message);
}

// The offer of item `item`: a question (step 4) or why it cannot be used
// (step 5).
uint32_t offer(module_instance* m, uint32_t item) {
  switch (item) {
    case kItemHoldRelease:
      if (load_u8(m, kHudLifeHold) != 0) {
        say(m, kMsgAskHoldRelease);
        return kStepAsk;
      }
      say(m, kMsgNoHold);
      return kStepDeclined;
    case kItemWeaponRefill: {
      uint32_t id = load_u8(m, kPl0WeaponEquipped);
      uint32_t row = load_u16(m, kWeaponStatRows + 2 * id);
      int32_t level = load_s8(m, kPl0WeaponRecs + kMenuWeaponRecBytes * id + kWeaponLevel1);
      uint32_t v = load_u8(m, kWeaponStat1ByLevel + kWeaponStatRowBytes * row + uint32_t(level));
      if (v == kNoStat) {
        say(m, kMsgNoWeaponStat);
        return kStepDeclined;
      }
      int32_t max = sext16(Weapon_stat1(m, kPl00Work, id));
      int32_t energy = load_s16(m, kPl0WeaponRecs + kMenuWeaponRecBytes * id + kMenuWeaponEnergy);
      if (max != energy) {
        say(m, kMsgAskRefill);
        return kStepAsk;
      }
      say(m, kMsgWeaponFull);
      return kStepDeclined;
    }
    case kItemEffect:
      say(m, kMsgAskEffect);
      return kStepAsk;
    case kItemGuard:
      say(m, kMsgAskGuard);
      return kStepAsk;
    default:
      say(m, item < kFirstHighItem ? kMsgUnusable : kMsgUnusableHigh);
      return kStepDeclined;
  }
}

void use(module_instance* m, uint32_t item) {
  switch (item) {
    case kItemHoldRelease:
      say(m, kMsgHoldReleased);
      func_8005D9C4(m);
      break;
    case kItemWeaponRefill:
      say(m, kMsgRefilled);
      func_80037594(m);
      break;
    case kItemEffect:
      say(m, kMsgEffect);
      Hud_effect_time_set(m, kEffectFrames);
      break;
    case kItemGuard:
      say(m, kMsgGuard);
      Hud_guard_time_set(m, kGuardFrames);
      break;
    default:
      break;
  }
}

}  // namespace

// The items page: choose an item from the list, answer its question, and
// a used item's flag is cleared once its message has closed.
uint32_t Menu_page_items(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuStep)) {
    case 0:
      menu_page_load(m, r, kMenuFileTexts);
      break;
    case 1:
      if (!menu_page_ready(m)) break;
      MojiTaskExec(m, kListWindow, kMenuBank, kItemListMessage);
      r.set(kMenuStep, kStepChoose);
      break;
    case kStepChoose:
      if (answered(m)) {
        uint32_t entry = load_u8(m, kMojiResult);
        r.set(kMenuEntry, entry);
        if (entry == kEmptyEntry) {
          menu_sound(m, kSoundCancel);
          break;
        }
        menu_sound(m, kSoundConfirm);
        store_u32(m, kMojiMask, load_u32(m, kMojiMask) | kMaskPadBlock2);
        r.set(kMenuStep, kStepOffer);
      } else if (Menu_page_cancel(m)) {
        r.set(kMenuStep, kStepClosing);
      } else {
        Menu_page_rotate(m, record);
      }
      break;
    case kStepOffer:
      r.set(kMenuStep, offer(m, r.get(kMenuEntry)));
      break;
    case kStepAsk:
      if (!answered(m)) break;
      if (answer(m) != 0) {
        r.set(kMenuStep, kStepDeclined);
        break;
      }
      use(m, r.get(kMenuEntry));
      r.set(kMenuFlag, kItemOwnedFlags + r.get(kMenuEntry));
      r.set(kMenuStep, kStepUsed);
      break;
    case kStepDeclined:
    case kStepUsed:
      if (load_u32(m, kMojiMask) & kMaskWindow0Open) break;
      if (r.get(kMenuStep) == kStepUsed) Sce_flag_off(m, r.get(kMenuFlag));
      store_u32(m, kMojiMask, load_u32(m, kMojiMask) & ~kMaskPadBlock2);
      r.set(kMenuStep, kStepChoose);
      break;
    case kStepClosing:
      menu_page_closing(m, r);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu_items,
    PORT_FN(0x8005ED9C, Menu_page_items))

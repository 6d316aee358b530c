// The weapon branch's two screens on the weapon panel: the equip menu, where
// the wheel picks which owned special weapon is equipped, and the upgrade
// shop, where an owned weapon's five upgrade kinds are bought level by level.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using port::fn_frame;
using port::load_s16;
using port::load_s8;
using port::load_u16;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;
using port::store_u8;

constexpr uint32_t kWeaponList = 0x801DC0C8;    // u16 weapon id per wheel entry
constexpr uint32_t kDescriptions = 0x801DC088;  // message in the low byte, per entry
constexpr uint32_t kWheelEntries = 13;
constexpr uint32_t kWeaponOwnedFlags = 1216;
constexpr int32_t kWheelStepFrames = 16;

// The panel's opening: it starts 208 to the left and slides 13 a frame.
constexpr int32_t kPanelStartX = -208, kPanelTop = 8, kPanelSlide = 13;
constexpr uint32_t kScaleOne = 4096, kScaleGrow = 256, kLargeModelScale = 256;
constexpr int32_t kActorBTurn = 36;  // actor B turns towards the panel and back

// Results of the screens' input.
constexpr int32_t kResultNone = 0;
constexpr int32_t kResultChosen = 1;    // equipped; on the shop's wheel a weapon chosen; too poor
constexpr int32_t kResultBack = 2;
constexpr int32_t kResultAccepted = 3;  // the shop's price accepted

constexpr uint32_t kMessagePanel = 100;
constexpr uint32_t kMessageEquipped = 101;
constexpr uint32_t kMessageShopHelp = 2;
constexpr uint32_t kMessageShopList = 130;
constexpr uint32_t kMessageShopQuestion = 131;
constexpr uint32_t kMessageKinds = 132;
constexpr uint32_t kMessageTooPoor = 133;
constexpr uint32_t kMessagePrice = 134;
constexpr uint32_t kMessageBought = 135;
constexpr uint32_t kMessageKind0 = 153, kMessageKind2 = 156, kMessageKind3 = 157;
constexpr uint32_t kKindMessages1 = 0x801DC1E4, kKindMessages4 = 0x801DC1F4;  // per entry
constexpr uint32_t kListWindow = 1, kHelpWindow = 3;
constexpr uint32_t kSoundEquipped = 136;
constexpr uint32_t kSoundBought = 137;

// Prices of the next level, in tenths: u16 per entry (40 bytes), kind (8) and
// level (2): the main executable's upgrade costs.
using kapu::kLevelCostRow;
using kapu::kLevelCostTable;
constexpr uint32_t kPriceKindBytes = 8;
constexpr uint32_t kPriceUnit = 10;
constexpr uint32_t kKinds = 5;

// Equipping with the special weapon in hand frees the live shots (the
// second 268-byte pool) and reloads the player's files.
constexpr uint32_t kShotPool = 8;
constexpr uint32_t kFreeWorks = 128;

// The text status word: window 0 open, and its script waiting for a button.
constexpr uint32_t kWindow0Open = 0x8000000;
constexpr uint32_t kWindow0Waits = 0x20000;

uint32_t step(module_instance* m) { return load_u8(m, kSubSubState); }
void set_step(module_instance* m, uint32_t s) { store_u8(m, kSubSubState, s); }
int32_t result(module_instance* m) { return load_s16(m, kResult); }
void set_result(module_instance* m, int32_t r) { store_u16(m, kResult, uint32_t(r)); }
uint32_t selection(module_instance* m) { return load_u32(m, kSelection); }
uint32_t weapon_at(module_instance* m, uint32_t entry) { return load_u16(m, kWeaponList + 2 * entry); }
bool owned(module_instance* m, uint32_t entry) {
  return Sce_flag_test(m, kWeaponOwnedFlags + weapon_at(m, entry)) != 0;
}
uint32_t pressed(module_instance* m) { return load_u16(m, kapu::kPad1Pressed); }
uint32_t text_status(module_instance* m) { return load_u32(m, kapu::kMojiMask); }

void turn_actor_b(module_instance* m, int32_t by) {
  const uint32_t heading = kActorB + kapu::kObjHeading.offset;
  store_u16(m, heading, uint32_t(load_s16(m, heading) + by));
}
void reset_large_angles(module_instance* m) {
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, kLargeAngles + 2 * i, 0);
}

// The panel's set-up before it slides in.
void panel_setup(module_instance* m) {
  store_u16(m, kPanelX, uint32_t(kPanelStartX));
  store_u16(m, kPanelY, kPanelTop);
  store_u32(m, kWheelScale, 0);
  store_u32(m, kWheelScale + 4, kScaleOne);
  store_u32(m, kWheelScale + 8, 0);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, kLargeScale + 4 * i, kLargeModelScale);
  reset_large_angles(m);
  Menu_panel_init(m);
  store_u16(m, kTweenCounter, kWheelStepFrames);
}

// One frame of the slide: the wheel widens and the panel moves right; true
// once it is in place.
bool panel_slides_in(module_instance* m) {
  store_u32(m, kWheelScale, load_u32(m, kWheelScale) + kScaleGrow);
  store_u32(m, kWheelScale + 8, load_u32(m, kWheelScale + 8) + kScaleGrow);
  const int32_t x = load_s16(m, kPanelX) + kPanelSlide;
  store_u16(m, kPanelX, uint32_t(x));
  return int16_t(x) >= 0;
}

// The opening and closing frames both screens share: the tween to the panel
// with actor B turning, the set-up, and the tween back. True when the frame
// was one of them.
bool tween_towards_panel(module_instance* m, uint32_t s) {
  switch (s) {
    case 0:
      start_tween(m, weapon_panel_view(m));
      set_step(m, 1);
      return true;
    case 1:
      turn_actor_b(m, kActorBTurn);
      if (tween_step(m)) set_step(m, 2);
      return true;
    case 2:
      panel_setup(m);
      set_step(m, 3);
      return true;
  }
  return false;
}
void tween_back_start(module_instance* m, uint32_t next) {
  start_tween(m, actor_b_view(m));
  set_step(m, next);
}
void tween_back(module_instance* m, uint32_t next) {
  turn_actor_b(m, -kActorBTurn);
  if (tween_step(m)) set_step(m, next);
}

// The wheel's step shared by both screens: the direction held (down wins),
// the selection moved with wrapping, and on a weapon the player lacks the
// wheel moves on by itself. Returns the step taken when the new entry is
// owned, or nothing (-2) when it is not or the wheel still turns.
constexpr int32_t kNotOwned = -2;
int32_t wheel_step(module_instance* m) {
  const uint32_t held = load_u16(m, kapu::kPad1Held);
  if (held & kapu::kPadUp) store_u16(m, kDirection, uint32_t(-1));
  if (held & kapu::kPadDown) store_u16(m, kDirection, 1);
  const int32_t d = load_s16(m, kDirection);
  int32_t entry = int32_t(selection(m)) + d;
  if (entry < 0) entry = kWheelEntries - 1;
  if (entry > int32_t(kWheelEntries) - 1) entry = 0;
  store_u32(m, kSelection, uint32_t(entry));
  if (!owned(m, uint32_t(entry))) {
    // The direction is kept, so the wheel passes over weapons not owned.
    store_u16(m, kTweenCounter, uint32_t(kWheelStepFrames * d));
    return kNotOwned;
  }
  if (d != 0) {
    store_u16(m, kTweenCounter, uint32_t(kWheelStepFrames * d));
    store_u16(m, kDirection, 0);
    func_80053AA4(m, kMainWindow);
    reset_large_angles(m);
  }
  return d;
}

bool confirm_pressed(module_instance* m) {
  return (pressed(m) & (kapu::kPadCross | kapu::kPadStart)) != 0;
}

uint32_t price_of(module_instance* m, uint32_t entry, uint32_t kind) {
  const uint32_t level = load_u8(m, kapu::weapon_level_addr(weapon_at(m, entry), kind));
  return kPriceUnit * load_u16(m, kLevelCostTable + kLevelCostRow * entry + kPriceKindBytes * kind + 2 * level);
}

uint32_t kind_message(module_instance* m, uint32_t kind, uint32_t entry) {
  switch (kind) {
    case 0: return kMessageKind0;
    case 1: return load_u8(m, kKindMessages1 + entry);
    case 2: return kMessageKind2;
    case 3: return kMessageKind3;
    default: return load_u8(m, kKindMessages4 + entry);
  }
}

// The shop's question and list over the wheel.
void shop_question(module_instance* m) {
  func_8005C24C(m, selection(m));
  open_text(m, kMainWindow, kMessageShopQuestion);
  open_text(m, kListWindow, kMessageShopList);
  actor_b_talks(m);
  set_result(m, kResultNone);
}

void kind_list(module_instance* m) {
  open_text(m, kListWindow, kMessageKinds);
  set_step(m, 5);
  store_u16(m, kRefresh, 1);
}

}  // namespace

// One frame of the equip menu: the view turns to the panel, the panel slides
// in, the wheel runs until a weapon is equipped or the player backs out,
// then the view turns back to the weapon question.
uint32_t Menu_equip(module_instance* m) {
  fn_frame f(m);
  const uint32_t s = step(m);
  if (tween_towards_panel(m, s)) return 0;
  switch (s) {
    case 3:
      if (panel_slides_in(m)) {
        set_step(m, 4);
        open_text(m, kMainWindow, kMessagePanel);
        actor_b_talks(m);
        set_result(m, kResultNone);
      }
      Menu_panel_draw(m);
      break;
    case 4:
      // Input waits for the CD queue (the new weapon's files) to empty.
      if (Cd_read_sync2(m) == 0) {
        if (result(m) == kResultChosen)
          set_step(m, 6);
        else if (result(m) == kResultBack)
          set_step(m, 7);
        else
          Menu_equip_input(m);
      }
      Menu_panel_draw(m);
      break;
    case 5:
      set_step(m, 6);
      break;
    case 6:
      Menu_panel_draw(m);
      if (text_ended(m)) set_step(m, 7);
      break;
    case 7:
      tween_back_start(m, 8);
      break;
    case 8:
      tween_back(m, 9);
      break;
    case 9:
      store_u32(m, kStepWord, kStepWordWeapons);
      break;
  }
  return 0;
}

// The equip wheel's input while it is at rest: up and down turn it (over
// weapons not owned), triangle backs out, cross or start equips the selected
// weapon, refilling it and, with the special weapon in hand, putting it in
// use and loading its files.
uint32_t Menu_equip_input(module_instance* m) {
  fn_frame f(m);
  if (load_s16(m, kTweenCounter) != 0) return 0;
  const int32_t d = wheel_step(m);
  if (d == kNotOwned) return 0;
  const uint32_t entry = selection(m);
  if (d != 0) open_text(m, kMainWindow, load_u8(m, kDescriptions + 2 * entry));
  if (pressed(m) & kapu::kPadTriangle) {
    set_result(m, kResultBack);
    func_80053AA4(m, kMainWindow);
  }
  if (confirm_pressed(m)) {
    func_80053AA4(m, kMainWindow);
    open_text(m, kMainWindow, kMessageEquipped);
    play_sound(m, kSoundEquipped, kSoundParamsZero, 0);
    actor_b_talks(m);
    set_result(m, kResultChosen);
    store_u8(m, kapu::kPl0WeaponEquipped, weapon_at(m, entry));
    func_80037594(m);
    if (load_s8(m, kapu::kPl0WeaponPermission) > 0) {
      Obj_work_flag_change(m, kShotPool, kFreeWorks);
      const int32_t weapon = load_s8(m, kapu::kPl0WeaponEquipped);
      store_u8(m, kapu::kPl0WeaponInUse, uint32_t(weapon));
      store_u8(m, kapu::kPl0WeaponOut, weapon > 0 ? 1 : 0);
      func_8001F5E4(m);
    }
  }
  return 0;
}

// One frame of the upgrade shop: the panel opens as the equip menu's does;
// the wheel picks an owned weapon, the kind list an upgrade and its price,
// the confirmation pays and raises the level; backing out turns the view
// back to the weapon question.
uint32_t Menu_shop(module_instance* m) {
  fn_frame f(m);
  const uint32_t s = step(m);
  if (tween_towards_panel(m, s)) return 0;
  switch (s) {
    case 3:
      if (panel_slides_in(m)) {
        set_step(m, 4);
        shop_question(m);
      }
      Menu_panel_draw(m);
      break;
    case 4:
      open_text(m, kHelpWindow, kMessageShopHelp);
      Menu_shop_input(m);
      Menu_panel_draw(m);
      if (result(m) == kResultBack) {
        set_result(m, kResultNone);
        set_step(m, 10);
      } else if (result(m) == kResultChosen) {
        kind_list(m);
        set_result(m, kResultNone);
        store_u16(m, kKindCursor, 0);
      }
      break;
    case 5:
      Menu_upgrade_input(m);
      store_u16(m, kRefresh, 0);
      Menu_panel_draw(m);
      if (result(m) == kResultAccepted) {
        set_result(m, kResultNone);
        set_step(m, 7);
        func_80053AA4(m, kListWindow);
      } else if (result(m) == kResultChosen) {
        set_result(m, kResultNone);
        set_step(m, 6);
        func_80053AA4(m, kListWindow);
      } else if (result(m) == kResultBack) {
        shop_question(m);
        set_step(m, 4);
      }
      break;
    case 6:
    case 9:
      Menu_panel_draw(m);
      if ((text_status(m) & kWindow0Open) == 0) kind_list(m);
      break;
    case 7:
      Menu_panel_draw(m);
      if ((text_status(m) & kWindow0Open) == 0) {
        if (text_answer(m) == 0)
          set_step(m, 8);
        else
          kind_list(m);
      }
      break;
    case 8: {
      // QUIRK: no cap on the level byte; the price and stat tables decide
      // how far a kind can be bought.
      const uint32_t level = kapu::weapon_level_addr(weapon_at(m, selection(m)),
                                                     uint32_t(load_s16(m, kKindCursor)));
      store_u8(m, level, load_u8(m, level) + 1);
      func_80043294(m, uint32_t(-int32_t(load_u32(m, kPrice))), 0, 0);
      Menu_panel_draw(m);
      func_80037594(m);
      open_text(m, kMainWindow, kMessageBought);
      play_sound(m, kSoundBought, kSoundParamsZero, 0);
      set_step(m, 9);
      break;
    }
    case 10:
      func_80053AA4(m, kHelpWindow);
      tween_back_start(m, 11);
      break;
    case 11:
      tween_back(m, 12);
      break;
    case 12:
      store_u32(m, kStepWord, kStepWordWeapons);
      break;
  }
  return 0;
}

// The shop wheel's input: as the equip wheel's, but a move shows the shop's
// question for the new weapon, triangle leaves the shop, and cross or start
// chooses the weapon and shows its first kind's price.
uint32_t Menu_shop_input(module_instance* m) {
  fn_frame f(m);
  if (load_s16(m, kTweenCounter) != 0) return 0;
  const int32_t d = wheel_step(m);
  if (d == kNotOwned) return 0;
  const uint32_t entry = selection(m);
  if (d != 0) {
    func_8005C24C(m, entry);
    open_text(m, kMainWindow, kMessageShopQuestion);
  }
  if (pressed(m) & kapu::kPadTriangle) {
    set_result(m, kResultBack);
    set_step(m, step(m) + 1);
    func_80053AA4(m, kMainWindow);
    func_80053AA4(m, kListWindow);
  }
  if (confirm_pressed(m)) {
    func_80053AA4(m, kMainWindow);
    func_8005C224(m, price_of(m, entry, 0));
    open_text(m, kMainWindow, kMessageKind0);
    actor_b_talks(m);
    set_result(m, kResultChosen);
  }
  return 0;
}

// The kind list's input: up and down move the cursor round the five kinds
// (not while the list is being shown again), a move shows the kind's price
// for its next level, triangle goes back to the wheel, and cross or start,
// once the price message waits for a button, accepts it or says the money
// is too little.
uint32_t Menu_upgrade_input(module_instance* m) {
  fn_frame f(m);
  bool changed = load_s16(m, kRefresh) != 0;
  int32_t cursor = load_s16(m, kKindCursor);
  if (!changed) {
    if (pressed(m) & kapu::kPadUp) {
      --cursor;
      changed = true;
    }
    if (pressed(m) & kapu::kPadDown) {
      ++cursor;
      changed = true;
    }
    if (cursor < 0) cursor = kKinds - 1;
    if (cursor > int32_t(kKinds) - 1) cursor = 0;
    store_u16(m, kKindCursor, uint32_t(cursor));
  }
  const uint32_t entry = selection(m);
  const uint32_t amount = price_of(m, entry, uint32_t(cursor));
  if (changed) {
    func_80053AA4(m, kMainWindow);
    func_8005C224(m, amount);
    open_text(m, kMainWindow, kind_message(m, uint32_t(cursor), entry));
  }
  if (pressed(m) & kapu::kPadTriangle) {
    set_step(m, step(m) + 1);
    set_result(m, kResultBack);
    func_80053AA4(m, kMainWindow);
  }
  if ((text_status(m) & kWindow0Waits) != 0 && confirm_pressed(m)) {
    func_80053AA4(m, kMainWindow);
    uint32_t message = kMessagePrice;
    if (func_8004327C(m, uint32_t(-int32_t(amount))) != 0) {
      message = kMessageTooPoor;
      set_result(m, kResultChosen);
    } else {
      store_u32(m, kPrice, amount);
      set_result(m, kResultAccepted);
    }
    open_text(m, kMainWindow, message);
    actor_b_talks(m);
  }
  return 0;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_weapons,
    PORT_FN(0x801D8F68, Menu_equip),
    PORT_FN(0x801D952C, Menu_equip_input),
    PORT_FN(0x801D9794, Menu_shop_input),
    PORT_FN(0x801D99CC, Menu_upgrade_input),
    PORT_FN(0x801DAB58, Menu_shop))

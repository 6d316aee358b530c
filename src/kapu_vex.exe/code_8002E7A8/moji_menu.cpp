// Menu commands of the message scripts: plain, toggle and list items, the
// choice command that waits for the player's decision, posts it and jumps
// to the chosen item's message, the description commands that open a second
// window on the entry under the cursor, and the value mark.
//
// Each item is followed by its cursor cell, a script byte the draw-time item
// rewrites every frame: the cursor glyph on the selected item of a live
// menu, otherwise the blank-cell code.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kItemBytes = 3;
constexpr uint32_t kToggleItemBytes = 7;
constexpr uint32_t kListItemCellCopy = 5;   // the list item copies a byte here at run time
constexpr uint32_t kSubModePause = 4;
constexpr uint32_t kBrightSelected = 48;    // added for the selected item
constexpr uint32_t kBrightItem = 80;
constexpr uint32_t kBrightFull = 128;
constexpr uint32_t kBrightMarkOff = 64;
constexpr int32_t kChoicePause = 5;         // calls before the choice takes a decision

// Choice options (operand 1).
constexpr uint32_t kOptFirstItem = 0x3F;
constexpr uint32_t kOptMemo2 = 0x10;
constexpr uint32_t kOptMemo1 = 0x20;
constexpr uint32_t kOptMemo0 = 0x40;  // also keeps the list top
constexpr uint32_t kOptCancelable = 0x80;

// Codes the choice command tells apart by its own byte.
constexpr uint32_t kCodeChoiceOfList = 232;   // posts the list entry under the answer
constexpr uint32_t kCodeChoiceOfSorts = 234;  // answers 1..4 sort the part list
constexpr uint32_t kSortAnswerLast = 4;
constexpr uint32_t kSortAnswerDone = 5;

// Flags cleared by a decision: yield, latched, toggle, list and plain menu.
constexpr uint32_t kMwKeptByDecision = 0xEEBF97FF;

uint32_t var_address(module_instance* m, uint32_t n) {
  return load_u32(m, kMojiVarTable + 4 * n);
}

uint32_t list_entry(module_instance* m, int32_t i) {
  return load_u8(m, kMojiItemList + uint32_t(i));
}

void flags_or(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) | bits); }

// A run-time item: counted, the menu idle until the choice runs.
uint32_t run_item(guest_rec w, uint32_t kind_bits, uint32_t length) {
  w.set(kMwRepeat, 0);
  flags_or(w, kMwMenuIdle | kind_bits);
  w.set(kMwItems, w.get(kMwItems) + 1);
  w.set(kMwReadPtr, w.get(kMwReadPtr) + length);
  return 1;
}

// A direction of a nibble-packed item: the first case that holds moves the
// answer (a press at once, a held button by the repeat rule).
struct nibble_targets {
  uint32_t up, down, left, right;
};
nibble_targets item_targets(module_instance* m, uint32_t d) {
  uint32_t lr = moji_u8(m, d, 1), ud = moji_u8(m, d, 2);
  return {ud >> 4, ud & 15, lr >> 4, lr & 15};
}

// Pressed first, then held, for one direction; true when the case held.
bool direction(guest_rec w, uint32_t button, uint32_t target) {
  uint32_t pressed = w.get(kMwPadPressed), held = w.get(kMwPadHeld);
  if (pressed & button) {
    w.set(kMwAnswer, target);
    w.set(kMwRepeat, 0);
    return true;
  }
  if (held & button) {
    if (moji_repeat_moves(w.m, w.addr)) w.set(kMwAnswer, target);
    return true;
  }
  return false;
}

// The description of entry x: window `n` on message e + x.
void open_description(module_instance* m, uint32_t w, uint32_t n, int32_t message) {
  moji_open_message(m, n, w, uint32_t(message));
}

// A description command: opens its window on its message base plus x.
uint32_t draw_description(module_instance* m, uint32_t w, int32_t x, bool open = true) {
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  if (open) open_description(m, w, moji_u8(m, d, 1), int32_t(moji_u8(m, d, 2)) + x);
  r.set(kMwDrawPtr, r.get(kMwDrawPtr) + 3);
  return 0;
}

// The choice command's work for one call; 1 once it has decided.
uint32_t choice_step(module_instance* m, guest_rec r) {
  uint32_t p = r.get(kMwReadPtr);
  uint32_t options = moji_u8(m, p, 1);
  if (!(r.get(kMwFlags) & kMwLatched)) {
    r.set(kMwWait, kChoicePause);
    uint32_t flags = (r.get(kMwFlags) & ~kMwCancelable) | kMwLatched;
    if (options & kOptCancelable) flags |= kMwCancelable;
    r.set(kMwFlags, flags);
    uint32_t first = options & kOptFirstItem;
    if (options & kOptMemo0) {
      first = r.get(kMwCursorMemo.nth(0, 1));
    } else if (options & kOptMemo1) {
      first = r.get(kMwCursorMemo.nth(1, 1));
    } else if (options & kOptMemo2) {
      first = r.get(kMwCursorMemo.nth(2, 1));
    }
    r.set(kMwAnswer, first);
  }
  r.set(kMwFlags, (r.get(kMwFlags) & ~kMwMenuIdle) | kMwYield);
  store_u32(m, kMojiMask, load_u32(m, kMojiMask) | kMaskPadBlockRest);
  int32_t wait = r.get(kMwWait);
  if (wait > 0) {
    r.set(kMwWait, uint32_t(wait - 1));
    return 0;
  }
  uint32_t pressed = r.get(kMwPadPressed);
  uint32_t flags = r.get(kMwFlags);
  bool last = r.get(kMwAnswer) + 1 == r.get(kMwItems);
  if ((flags & kMwToggleMenu) && !last && !(pressed & kPadTriangle)) return 0;

  bool cancelable = flags & kMwCancelable;
  bool start_cancels = (pressed & kPadStart) && load_u8(m, kGameStatus) == kSubModePause;
  bool cancel;
  if (pressed & kPadCross) {
    cancel = (cancelable && (pressed & kPadTriangle)) || start_cancels;
  } else if ((pressed & kPadTriangle) && cancelable) {
    cancel = true;
  } else if (start_cancels) {
    cancel = true;
  } else {
    return 0;
  }
  if (cancel) r.set(kMwAnswer, r.get(kMwItems) - 1);
  moji_menu_sound(m, cancel ? kSoundCancel : kSoundConfirm);

  store_u32(m, kMojiMask, load_u32(m, kMojiMask) & ~kMaskAnswer);
  uint32_t answer = r.get(kMwAnswer);
  uint32_t value = answer;
  uint32_t code = load_u8(m, p);
  if (code == kCodeChoiceOfList) {
    value = list_entry(m, sext8(answer));
  } else if (code == kCodeChoiceOfSorts && answer >= 1 && answer <= kSortAnswerLast) {
    // The sort reorders the part list; the menu stays up for the next
    // decision.
    if (answer == 1) Part_list_sort_stat0(m);
    if (answer == 2) Part_list_sort_stat1(m);
    if (answer == 3) Part_list_sort_stat2(m);
    if (answer == 4) Part_list_sort_stat3(m);
    return 0;
  } else if (code == kCodeChoiceOfSorts && answer > kSortAnswerDone) {
    return 0;
  }

  store_u32(m, kMojiMask, load_u32(m, kMojiMask) | value | kMaskAnswered);
  store_u8(m, r.get(kMwCursorPtr), kCodeBlankCell);
  r.set(kMwWait, kChoicePause);
  r.set(kMwFlags, (r.get(kMwFlags) & kMwKeptByDecision) | kMwMenuIdle);
  uint32_t target = load_u8(m, p + 2 + uint32_t(sext8(answer)));
  if (options & kOptMemo0) {
    r.set(kMwCursorMemo.nth(0, 1), answer);
    store_u8(m, kMojiListTopSaved, load_u8(m, kMojiListTop));
  }
  if (options & kOptMemo1) r.set(kMwCursorMemo.nth(1, 1), answer);
  if (options & kOptMemo2) r.set(kMwCursorMemo.nth(2, 1), answer);
  if (target == kMojiNoMessage) {
    r.set(kMwReadPtr, p + r.get(kMwItems) + 2);
    return 1;
  }
  return moji_message_jump(m, r.addr, target);
}

}  // namespace

// A plain menu item: counted while the text is typed.
uint32_t Moji_cmd_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_item(guest_rec{m, w}, kMwItemMenu, kItemBytes);
}

// Lays out a plain menu item: the selected item of a live menu follows the
// direction buttons, shows the cursor and is drawn bright.
uint32_t Moji_draw_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t cell = d + kItemBytes;
  store_u8(m, cell, kCodeBlankCell);
  uint32_t h = 0;
  if (r.get(kMwAnswer) == r.get(kMwDrawItem) && !(r.get(kMwFlags) & kMwMenuDeaf)) {
    uint32_t old = r.get(kMwAnswer);
    if (!(r.get(kMwPadPressed) & kPadCross)) {
      nibble_targets t = item_targets(m, d);
      direction(r, kPadUp, t.up) || direction(r, kPadDown, t.down) ||
          direction(r, kPadLeft, t.left) || direction(r, kPadRight, t.right);
    }
    store_u8(m, cell, kGlyphCursor);
    h = kBrightSelected;
    r.set(kMwCursorPtr, cell);
    flags_or(r, kMwCursorDrawn);
    if (r.get(kMwAnswer) != old) moji_menu_sound(m, kSoundCursor);
  }
  r.set(kMwBrightness, h + kBrightItem);
  r.set(kMwDrawItem, r.get(kMwDrawItem) + 1);
  r.set(kMwDrawPtr, d + kItemBytes);
  return 0;
}

// A toggle item: counted while the text is typed.
uint32_t Moji_cmd_toggle_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_item(guest_rec{m, w}, kMwToggleMenu, kToggleItemBytes);
}

// Lays out a toggle item: up and down move the cursor, left, right and cross
// switch its script variable between 0 and 1, and a second window describes
// the variable's value.
uint32_t Moji_draw_toggle_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t cell = d + kToggleItemBytes;
  store_u8(m, cell, kCodeBlankCell);
  if (r.get(kMwAnswer) == r.get(kMwDrawItem) && !(r.get(kMwFlags) & kMwMenuDeaf)) {
    uint32_t old = r.get(kMwAnswer);
    uint32_t var = var_address(m, moji_u8(m, d, 3));
    bool last = r.get(kMwItems) == old + 1;
    uint32_t pressed = r.get(kMwPadPressed);
    nibble_targets t = item_targets(m, d);
    bool moved = direction(r, kPadUp, t.up) || direction(r, kPadDown, t.down);
    if (moved) {
      // up and down only move the cursor
    } else if (pressed & kPadLeft) {
      r.set(kMwRepeat, 0);
      if (!last) {
        if (load_u8(m, var) == 1) moji_menu_sound(m, kSoundConfirm);
        store_u8(m, var, 0);
      }
    } else if (pressed & kPadRight) {
      r.set(kMwRepeat, 0);
      if (!last) {
        if (load_u8(m, var) == 0) moji_menu_sound(m, kSoundConfirm);
        store_u8(m, var, 1);
      }
    } else if (pressed & kPadCross) {
      store_u8(m, var, load_u8(m, var) ^ 1);
      if (!last) {
        moji_menu_sound(m, kSoundConfirm);
        r.set(kMwPadPressed, r.get(kMwPadPressed) & ~kPadCross);
      }
    }
    open_description(m, w, moji_u8(m, d, 4), int32_t(moji_u8(m, d, 5 + load_u8(m, var))));
    store_u8(m, cell, kGlyphCursor);
    r.set(kMwCursorPtr, cell);
    flags_or(r, kMwCursorDrawn);
    if (r.get(kMwAnswer) != old) moji_menu_sound(m, kSoundCursor);
  }
  r.set(kMwBrightness, kBrightFull);
  r.set(kMwDrawItem, r.get(kMwDrawItem) + 1);
  r.set(kMwDrawPtr, d + kToggleItemBytes);
  return 0;
}

// A list menu item: counted while the text is typed; the item's entry
// becomes the item parameter its name text uses.
uint32_t Moji_cmd_list_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  store_u8(m, p + kListItemCellCopy, load_u8(m, kListItemByte));
  uint32_t item = list_entry(m, sext8(r.get(kMwItems)) + int32_t(load_u8(m, kMojiListTop)));
  if (load_u8(m, kMojiListKind) != 0) item += kMojiKind1ItemOffset;
  store_u8(m, kMojiParamItem, item);
  return run_item(r, kMwListMenu, kItemBytes);
}

// Ends a menu: waits for cross (or a cancel by triangle or start), posts the
// answer in Moji_mask and jumps to the chosen item's message (or goes on
// behind the command for 255).
uint32_t Moji_cmd_choice(module_instance* m, uint32_t w) {
  fn_frame f(m);
  uint32_t result = choice_step(m, guest_rec{m, w});
  guest_rec{m, w}.set(kMwBrightness, kBrightFull);
  return result;
}

// Draw-time twin of the choice: skips its options and item messages.
uint32_t Moji_draw_choice(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwDrawPtr, r.get(kMwDrawPtr) + r.get(kMwItems) + 2);
  return 0;
}

// Describes the selected item: opens a window on message base + answer.
uint32_t Moji_draw_info_answer(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return draw_description(m, w, int32_t(guest_rec{m, w}.get(kMwAnswer)));
}

// Describes the list entry under the cursor.
uint32_t Moji_draw_info_list(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t i = sext8(guest_rec{m, w}.get(kMwAnswer)) + int32_t(load_u8(m, kMojiListTop));
  return draw_description(m, w, int32_t(list_entry(m, i)));
}

// Describes the list entry under the cursor while the list menu runs, and
// makes it the item parameter on every draw.
uint32_t Moji_draw_info_list_menu(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  int32_t i = sext8(r.get(kMwAnswer)) + int32_t(load_u8(m, kMojiListTop));
  uint32_t x = list_entry(m, i);
  uint32_t item = x + (load_u8(m, kMojiListKind) != 0 ? kMojiKind1ItemOffset : 0);
  store_u8(m, kMojiParamItem, item);
  return draw_description(m, w, int32_t(x), (r.get(kMwFlags) & kMwListMenu) != 0);
}

// Describes the owned part under the cursor.
uint32_t Moji_draw_info_part(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t i = sext8(guest_rec{m, w}.get(kMwAnswer)) + int32_t(load_u8(m, kMojiListTop));
  return draw_description(m, w, int32_t(load_u8(m, kPl0PartList + uint32_t(i))) - 1);
}

// Describes the part in the slot under the cursor.
uint32_t Moji_draw_info_slot(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t i = sext8(guest_rec{m, w}.get(kMwAnswer));
  return draw_description(m, w, int32_t(load_u8(m, kPl0PartSlots + uint32_t(i))) - 1);
}

// Draws the following text at full brightness only while script variable n
// holds v.
uint32_t Moji_draw_mark_value(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  bool match = load_u8(m, var_address(m, moji_u8(m, d, 1))) == moji_u8(m, d, 2);
  r.set(kMwBrightness, match ? kBrightFull : kBrightMarkOff);
  r.set(kMwDrawPtr, d + 3);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_menu,
    PORT_FN(0x80054BB4, Moji_cmd_item),
    PORT_FN(0x80054BEC, Moji_draw_item),
    PORT_FN(0x80054E54, Moji_cmd_choice),
    PORT_FN(0x80055304, Moji_draw_choice),
    PORT_FN(0x80055CC4, Moji_cmd_toggle_item),
    PORT_FN(0x80055CFC, Moji_draw_toggle_item),
    PORT_FN(0x800560D0, Moji_draw_mark_value),
    PORT_FN(0x800563A8, Moji_draw_info_list_menu),
    PORT_FN(0x800564C8, Moji_draw_info_answer),
    PORT_FN(0x80056558, Moji_draw_info_list),
    PORT_FN(0x80056610, Moji_draw_info_part),
    PORT_FN(0x800566CC, Moji_draw_info_slot),
    PORT_FN(0x80056778, Moji_cmd_list_item))

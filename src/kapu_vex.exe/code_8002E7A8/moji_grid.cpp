// Grid menus of the message scripts: items that name their four neighbours,
// in a plain form and in a form over the item list that moves the list two
// entries at a time; their decision commands, which post the answer in
// Moji_mask for the game code that opened the window; and the commands that
// act on a posted answer.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/obj_exec.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kGridItemBytes = 5;  // code, up, down, left, right; the cursor cell follows
constexpr uint32_t kBrightSelected = 48;
constexpr uint32_t kBrightMarked = 16;
constexpr uint32_t kBrightItem = 80;
constexpr uint32_t kBrightFull = 128;
constexpr int32_t kGridChoicePause = 5;
constexpr int32_t kGridListChoicePause = 4;  // its first call counts too
constexpr int32_t kListStep = 2;             // entries per list move
constexpr uint32_t kListEntryBase = 64;      // posted answer = entry + 64
constexpr uint32_t kMarkBlink = 1;           // Moji_frame_count bit: mark lit

// The list arrows: logo kinds shown as logos 0 and 1.
constexpr uint32_t kArrowUp = 0x2001A;
constexpr uint32_t kArrowDown = 0x2001B;

void flags_or(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) | bits); }
void flags_clear(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) & ~bits); }

uint32_t moved_bit(guest_rec w) { return shl(kResultMoved0, uint32_t(w.get(kMwNumber))); }

void result_clear_moved(guest_rec w) {
  store_u32(w.m, kMojiResult, load_u32(w.m, kMojiResult) & ~moved_bit(w));
}

void result_set_moved(guest_rec w) {
  store_u32(w.m, kMojiResult, load_u32(w.m, kMojiResult) | moved_bit(w));
}

// The answer byte of Moji_mask replaced, with the given signal bits.
void post_answer(module_instance* m, uint32_t answer, uint32_t bits) {
  store_u32(m, kMojiMask, (load_u32(m, kMojiMask) & ~kMaskAnswer) | (answer & 0xFF) | bits);
}

uint32_t list_entry(module_instance* m, int32_t i) {
  return load_u8(m, kMojiItemList + uint32_t(i));
}

// The entry under the cursor as the list decision posts it.
uint32_t list_answer(module_instance* m, guest_rec w) {
  uint32_t v = list_entry(m, sext8(w.get(kMwAnswer)) + int32_t(load_u8(m, kMojiListTop)));
  return v == kMojiListEmpty ? kMojiListEmpty : (v + kListEntryBase) & 0xFF;
}

// A run-time grid item: counted, the menu idle until the decision runs.
uint32_t run_grid_item(guest_rec w, uint32_t kind_bits) {
  w.set(kMwRepeat, 0);
  flags_or(w, kMwMenuIdle | kMwItemMenu | kind_bits);
  w.set(kMwItems, w.get(kMwItems) + 1);
  w.set(kMwReadPtr, w.get(kMwReadPtr) + kGridItemBytes);
  result_clear_moved(w);
  return 1;
}

enum class grid_move { none, up, down, other };

// The first direction case that holds, in the order up, down, left, right,
// each pressed before held; returns which direction moved the answer (a held
// direction only when the repeat rule moves it).
grid_move grid_direction(guest_rec w, uint32_t d) {
  struct dir {
    uint32_t button;
    uint32_t operand;
    grid_move move;
  };
  const dir dirs[] = {{kPadUp, 1, grid_move::up},
                      {kPadDown, 2, grid_move::down},
                      {kPadLeft, 3, grid_move::other},
                      {kPadRight, 4, grid_move::other}};
  uint32_t pressed = w.get(kMwPadPressed), held = w.get(kMwPadHeld);
  for (const dir& k : dirs) {
    uint32_t target = moji_u8(w.m, d, k.operand);
    if (pressed & k.button) {
      w.set(kMwAnswer, target);
      w.set(kMwRepeat, 0);
      return k.move;
    }
    if (held & k.button) {
      if (!moji_repeat_moves(w.m, w.addr)) return grid_move::none;
      w.set(kMwAnswer, target);
      return k.move;
    }
  }
  return grid_move::none;
}

}  // namespace

void moji_list_arrows_kill(module_instance* m) {
  for (uint32_t n = 0; n < 2; ++n) {
    guest_rec logo{m, kGameLogos + kGameLogoSize * n};
    logo.set(kLogoActive, 0);
    if (logo.get(kLogoHold)) Obj_work_run_all(m);
  }
}

// A grid item: counted while the text is typed.
uint32_t Moji_cmd_grid_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return run_grid_item(guest_rec{m, w}, 0);
}

// Lays out a grid item: the selected item of a live menu follows the
// direction buttons (unless window 0 is open), shows the cursor and is drawn
// bright.
uint32_t Moji_draw_grid_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t cell = d + kGridItemBytes;
  store_u8(m, cell, kCodeBlankCell);
  uint32_t h = 0;
  if (r.get(kMwAnswer) == r.get(kMwDrawItem) && !(r.get(kMwFlags) & kMwMenuDeaf)) {
    result_clear_moved(r);
    uint32_t old = r.get(kMwAnswer);
    bool window0_open = load_s32(m, moji_window(0)) < 0;
    if (!window0_open && !(r.get(kMwPadPressed) & kPadCross)) grid_direction(r, d);
    bool no_cursor = load_u32(m, kMojiMask) & kMaskGridNoCursor;
    store_u8(m, cell, no_cursor ? kCodeBlankCell : kGlyphCursor);
    r.set(kMwCursorPtr, cell);
    flags_or(r, kMwCursorDrawn);
    if (r.get(kMwAnswer) != old) {
      moji_menu_sound(m, kSoundCursor);
      result_set_moved(r);
    }
    h = kBrightSelected;
  }
  r.set(kMwBrightness, h + kBrightItem);
  r.set(kMwDrawItem, r.get(kMwDrawItem) + 1);
  r.set(kMwDrawPtr, d + kGridItemBytes);
  return 0;
}

// Decides a grid menu: cross posts the answer (bit 30), triangle the last
// item as cancelled (bit 29); the window stays on the command.
uint32_t Moji_cmd_grid_choice(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!(r.get(kMwFlags) & kMwLatched)) {
    r.set(kMwWait, kGridChoicePause);
    r.set(kMwFlags, (r.get(kMwFlags) & ~kMwCancelable) | kMwLatched);
  }
  flags_clear(r, kMwMenuIdle);
  uint32_t mask = load_u32(m, kMojiMask) & ~kMaskGridNoCursor;
  if (mask & kMaskWindow0Open) mask |= kMaskGridNoCursor;
  store_u32(m, kMojiMask, mask);
  int32_t wait = r.get(kMwWait);
  if (wait > 0) {
    r.set(kMwWait, uint32_t(wait - 1));
  } else if (r.get(kMwPadPressed) & kPadCross) {
    post_answer(m, r.get(kMwAnswer), kMaskAnswered);
  } else if (r.get(kMwPadPressed) & kPadTriangle) {
    post_answer(m, r.get(kMwItems) - 1, kMaskCancelled);
  }
  r.set(kMwBrightness, kBrightFull);
  // MENDED: the console's decision commands returned 0 without yielding, so
  // a window typing at speed 0 called them for ever within one frame; they
  // end the window's frame (test GridDecisionsEndTheFrameAtSpeedZero).
  flags_or(r, kMwYield);
  return 0;
}

// A grid item over the item list: counted while the text is typed.
uint32_t Moji_cmd_grid_list_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  store_u8(m, kMojiListMark, kMojiListEmpty);
  return run_grid_item(guest_rec{m, w}, kMwListMenu);
}

// Lays out a grid item over the item list: the selected item follows the
// direction buttons, and up or down against the item itself moves the list
// by two entries; the marked entry blinks.
uint32_t Moji_draw_grid_list_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t cell = d + kGridItemBytes;
  int32_t top = int32_t(load_u8(m, kMojiListTop));
  bool marked = sext8(r.get(kMwDrawItem)) + top == int32_t(load_u8(m, kMojiListMark)) &&
                (load_u32(m, kMojiFrameCount) & kMarkBlink);
  uint32_t h = marked ? kBrightMarked : 0;
  store_u8(m, cell, marked ? kGlyphCursor : kCodeBlankCell);
  if (r.get(kMwAnswer) == r.get(kMwDrawItem) && !(r.get(kMwFlags) & kMwMenuDeaf)) {
    result_clear_moved(r);
    uint32_t old = r.get(kMwAnswer);
    if (!(r.get(kMwPadPressed) & kPadCross)) {
      grid_move move = grid_direction(r, d);
      bool stays = r.get(kMwAnswer) == old;
      if (move == grid_move::up && stays && top != 0) {
        result_set_moved(r);
        moji_menu_sound(m, kSoundCursor);
        store_u8(m, kMojiListTop, uint32_t(top - kListStep));
      } else if (move == grid_move::down && stays && top < int32_t(load_u8(m, kMojiParamRecord))) {
        result_set_moved(r);
        moji_menu_sound(m, kSoundCursor);
        store_u8(m, kMojiListTop, uint32_t(top + kListStep));
      }
    }
    store_u8(m, cell, kGlyphCursor);
    r.set(kMwCursorPtr, cell);
    flags_or(r, kMwCursorDrawn);
    h = kBrightSelected;
    if (r.get(kMwAnswer) != old) {
      moji_menu_sound(m, kSoundCursor);
      result_set_moved(r);
    }
  }
  r.set(kMwBrightness, h + kBrightItem);
  r.set(kMwDrawItem, r.get(kMwDrawItem) + 1);
  r.set(kMwDrawPtr, d + kGridItemBytes);
  return 0;
}

// Decides a grid menu over the item list: cross posts the entry under the
// cursor (+64, or 255 for an empty entry); the list arrows are shown while
// it waits, and Moji_result always holds the entry under the cursor.
uint32_t Moji_cmd_grid_list_choice(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (!(r.get(kMwFlags) & kMwLatched)) {
    r.set(kMwFlags, (r.get(kMwFlags) & ~(kMwMenuIdle | kMwCancelable)) | kMwLatched);
    r.set(kMwWait, kGridListChoicePause);
  } else {
    flags_clear(r, kMwMenuIdle);
    int32_t wait = r.get(kMwWait);
    if (wait > 0) {
      r.set(kMwWait, uint32_t(wait - 1));
    } else {
      moji_list_arrows_kill(m);
      uint32_t top = load_u8(m, kMojiListTop);
      if (r.get(kMwPadPressed) & kPadCross) {
        post_answer(m, list_answer(m, r), kMaskAnswered);
      } else {
        uint32_t last_top = load_u8(m, kMojiParamRecord);
        if (top != 0) {
          Game_logo_set(m, 0, kArrowUp);
          if (top < last_top) Game_logo_set(m, 1, kArrowDown);
        } else if (last_top != 0) {
          Game_logo_set(m, 0, kArrowDown);
        }
      }
    }
  }
  store_u32(m, kMojiResult, list_answer(m, r));
  r.set(kMwBrightness, kBrightFull);
  // MENDED: see Moji_cmd_grid_choice (test GridDecisionsEndTheFrameAtSpeedZero).
  flags_or(r, kMwYield);
  return 0;
}

// Opens message m in window w when the posted answer is a.
uint32_t Moji_cmd_open_on_answer(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  r.set(kMwReadPtr, p + 4);
  if (moji_u8(m, p, 1) == load_u8(m, kMojiAnswerByte))
    moji_open_message(m, moji_u8(m, p, 2), w, moji_u8(m, p, 3));
  return 1;
}

// Opens message m in window w when script variable n holds v.
uint32_t Moji_cmd_open_on_var(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  r.set(kMwReadPtr, p + 5);
  uint32_t var = load_u32(m, kMojiVarTable + 4 * moji_u8(m, p, 1));
  if (load_u8(m, var) == moji_u8(m, p, 2))
    moji_open_message(m, moji_u8(m, p, 3), w, moji_u8(m, p, 4));
  return 1;
}

// Turns the posted answer into the item list entry it points at.
uint32_t Moji_cmd_answer_to_item(module_instance* m, uint32_t w) {
  fn_frame f(m);
  store_u8(m, kMojiAnswerByte, list_entry(m, int32_t(load_u8(m, kMojiAnswerByte))));
  guest_rec r{m, w};
  r.set(kMwReadPtr, r.get(kMwReadPtr) + 1);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_grid,
    PORT_FN(0x800570B0, Moji_cmd_open_on_answer),
    PORT_FN(0x80057184, Moji_cmd_open_on_var),
    PORT_FN(0x80057DB8, Moji_cmd_answer_to_item),
    PORT_FN(0x80058788, Moji_cmd_grid_item),
    PORT_FN(0x800587F8, Moji_draw_grid_item),
    PORT_FN(0x80058AEC, Moji_cmd_grid_choice),
    PORT_FN(0x80058EA0, Moji_cmd_grid_list_item),
    PORT_FN(0x80058F18, Moji_draw_grid_list_item),
    PORT_FN(0x800592FC, Moji_cmd_grid_list_choice))

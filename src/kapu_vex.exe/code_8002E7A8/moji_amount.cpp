// The amount entry of the message scripts: the player edits a row of digits
// typed just before the command, held to the most the stage code allows and
// to the money; cross accepts, triangle abandons.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kAmountBlink = 0x800986E8;
constexpr uint32_t kAmountBlinkStep = 0x800986EC;
constexpr uint32_t kDigits = 10;

// Moji_number_glyphs' output goes to the start of the shared list, also used as
// kMojiItemList.
constexpr uint32_t kNumberOut = kMojiItemList;
constexpr uint32_t kFillAmount = 2;

constexpr uint32_t kStartCell = 4;
constexpr uint32_t kInputDelay = 5;
constexpr uint32_t kBlinkLow = 96, kBlinkHigh = 144, kBlinkStep = 2;
constexpr uint32_t kBrightDimmed = 80, kBrightDone = 128;
constexpr uint32_t kSoundNothingEntered = 454;

// Cell k of n: brightness and glyph bytes.
uint32_t cell_brightness(uint32_t rp, uint32_t n, uint32_t k) { return rp - 3 * n + 3 * k + 1; }
uint32_t cell_glyph(uint32_t rp, uint32_t n, uint32_t k) { return rp - 3 * n + 3 * k + 2; }

uint32_t digit_glyph(module_instance* m, uint32_t d) { return load_u8(m, kDigitGlyphs + d); }

// A glyph's digit for the moves: its index in the digit table, 10 when none.
int32_t digit_value(module_instance* m, uint32_t glyph) {
  for (uint32_t d = 0; d < kDigits; ++d)
    if (digit_glyph(m, d) == glyph) return int32_t(d);
  return kDigits;
}

// Writes `value` into the digit cells 0..n-2: glyphs 1..n-1 of its seven
// (six places and the fixed 0 that the last cell shows).
void cells_show(module_instance* m, uint32_t rp, uint32_t n, uint32_t value) {
  Moji_number_glyphs(m, kFillAmount, value, kNumberOut);
  for (uint32_t k = 0; k + 1 < n; ++k)
    store_u8(m, cell_glyph(rp, n, k), load_u8(m, kNumberOut + 1 + k));
}

}  // namespace

// Runs the amount entry one frame: 1 when accepted or abandoned, else 0.
uint32_t Moji_cmd_amount_entry(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t rp = r.get(kMwReadPtr);
  if (!(r.get(kMwFlags) & kMwLatched)) {
    uint32_t n0 = moji_u8(m, rp, 1);
    r.set(kMwRepeat, 0);
    r.set(kMwEntryLetter, 0);
    r.set(kMwFlags, r.get(kMwFlags) | kMwLatched);
    r.set(kMwDrawItem, 0);
    r.set(kMwItems, n0);
    // MENDED: the game put the cursor on cell 4 whatever the row's length,
    // outside the cells of a row under five (writing into the script before
    // it). Such a row starts on its last digit, cell n - 2, and a row
    // without digits has no cursor (MojiAmountTest.ShortRowsStartOnTheirLastDigit).
    uint32_t start = kStartCell;
    if (n0 < kStartCell + 1) start = n0 >= 2 ? n0 - 2 : 0;
    r.set(kMwAnswer, start);
    r.set(kMwWait, kInputDelay);
    store_u8(m, kAmountBlink, kBlinkLow);
    store_u8(m, kAmountBlinkStep, kBlinkStep);
    for (uint32_t k = 0; k < n0; ++k) store_u8(m, cell_glyph(rp, n0, k), digit_glyph(m, 0));
  }
  r.set(kMwFlags, r.get(kMwFlags) | kMwYield);
  uint32_t n = r.get(kMwItems);
  int32_t letter = r.get(kMwEntryLetter);
  bool complete = false;

  int32_t wait = r.get(kMwWait);
  if (wait >= 1) {
    r.set(kMwWait, wait - 1);
  } else {
    uint32_t pressed = r.get(kMwPadPressed), held = r.get(kMwPadHeld);
    uint32_t a = r.get(kMwAnswer);
    int32_t step = 0;
    if (pressed & kPadCross) {
      if (load_u32(m, kMojiAmount) == 0) {
        moji_menu_sound(m, kSoundNothingEntered);
      } else {
        moji_menu_sound(m, kSoundConfirm);
        complete = true;
      }
    } else if (pressed & kPadTriangle) {
      moji_menu_sound(m, kSoundCancel);
      store_u32(m, kMojiAmount, 0);
      complete = true;
    } else if (pressed & kPadRight) {
      ++a;
      if (int32_t(a) >= int32_t(n) - 1) {
        r.set(kMwAnswer, n - 2);
      } else {
        r.set(kMwAnswer, a);
        letter = digit_value(m, load_u8(m, cell_glyph(rp, n, a)));
        moji_menu_sound(m, kSoundCancel);
      }
    } else if (pressed & kPadLeft) {
      if (a != 0) r.set(kMwAnswer, --a);
      moji_menu_sound(m, kSoundCancel);
      letter = digit_value(m, load_u8(m, cell_glyph(rp, n, a)));
    } else if (pressed & kPadUp) {
      r.set(kMwRepeat, 0);
      step = 1;
    } else if (held & kPadUp) {
      if (moji_repeat_moves(m, w)) step = 1;
    } else if (pressed & kPadDown) {
      r.set(kMwRepeat, 0);
      step = -1;
    } else if (held & kPadDown) {
      if (moji_repeat_moves(m, w)) step = -1;
    }
    if (step != 0) {
      letter += step;
      moji_menu_sound(m, kSoundCursor);
    }
    if (complete) r.set(kMwFlags, r.get(kMwFlags) & ~kMwLatched);
  }
  if (letter > 9) letter = 0;
  if (letter < 0) letter = 9;
  r.set(kMwEntryLetter, letter);

  if (complete) {
    cells_show(m, rp, n, load_u32(m, kMojiAmount));
    for (uint32_t k = 0; k < n; ++k) store_u8(m, cell_brightness(rp, n, k), kBrightDone);
    r.set(kMwReadPtr, rp + 2);
    r.set(kMwFlags, r.get(kMwFlags) | kMwCursorDrawn);
    return 1;
  }

  for (uint32_t k = 0; k < n; ++k) store_u8(m, cell_brightness(rp, n, k), kBrightDimmed);
  uint32_t a = r.get(kMwAnswer);
  if (n >= 2) {
    store_u8(m, cell_glyph(rp, n, a), digit_glyph(m, uint32_t(letter)));
    uint32_t blink = load_u8(m, kAmountBlink);
    store_u8(m, cell_brightness(rp, n, a), blink);
    blink = (blink + uint32_t(load_s8(m, kAmountBlinkStep))) & 0xFF;
    store_u8(m, kAmountBlink, blink);
    if (blink == kBlinkHigh || blink == kBlinkLow)
      store_u8(m, kAmountBlinkStep, uint32_t(-load_s8(m, kAmountBlinkStep)));
  }
  uint32_t amount = 0;
  for (uint32_t k = 0; k + 1 < n; ++k)
    amount = amount * 10 + (load_u8(m, cell_glyph(rp, n, k)) - digit_glyph(m, 0));
  store_u32(m, kMojiAmount, amount);
  uint32_t limit = load_u32(m, kMojiParamAmount);
  uint32_t money = load_u32(m, kMoney);
  if (money < limit) limit = money;
  if (limit < amount) {
    cells_show(m, rp, n, limit);
    store_u32(m, kMojiAmount, limit);
    r.set(kMwEntryLetter, load_u8(m, cell_glyph(rp, n, a)) - digit_glyph(m, 0));
  }
  r.set(kMwFlags, r.get(kMwFlags) | kMwCursorDrawn);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_amount,
    PORT_FN(0x80059E74, Moji_cmd_amount_entry))

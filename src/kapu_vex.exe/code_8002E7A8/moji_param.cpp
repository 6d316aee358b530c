// Message parameters and number glyphs: the item message opener, the five
// parameter setters that stage code calls before opening a message, and the
// routines that turn numbers into glyph codes inside a message script.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The item message list: u16 per item, an index into the system message
// list whose three words from there are the item's messages of kind 2, 0
// and 1.
constexpr uint32_t kItemMessageIndex = 0x8008AF40;
// Where each message kind's scripts start in the system messages: the item
// message kinds read entries 0, 1 and 2 on as script pointers.
constexpr uint32_t kKind2Entries = 0, kKind0Entries = 4, kKind1Entries = 8;

// Number glyph tables of the game's data: six divisors (most significant
// first), four fill glyphs, the ten digit glyphs.
constexpr uint32_t kNumberDivisors = 0x8008AF24;
constexpr uint32_t kNumberPlaces = 6;
constexpr uint32_t kFillGlyphs = 0x8008AF3C;
// Set while Moji_number_glyphs has written a non-zero digit.
constexpr uint32_t kNumberStarted = 0x800986F0;
constexpr uint32_t kGlyphTensBlank = 79;  // a leading zero of two digits

constexpr uint32_t kFramesPerSecond = 30;
constexpr uint32_t kFramesPerMinute = 1800;

uint32_t digit(module_instance* m, uint32_t d) { return load_u8(m, kDigitGlyphs + d); }

}  // namespace

// Opens window n on item a's message of the given kind (0: about the item,
// which becomes the item parameter; 1: about an amount; 2: plain).
uint32_t func_8005C150(module_instance* m, uint32_t a, uint32_t kind, uint32_t value, uint32_t n) {
  fn_frame f(m);
  uint32_t base;
  if (kind == 2) {
    base = kMojiSystemMessages + kKind2Entries;
  } else if (kind == 0) {
    store_u8(m, kMojiParamItem, value);
    base = kMojiSystemMessages + kKind0Entries;
  } else if (kind == 1) {
    store_u32(m, kMojiParamAmount, value);
    base = kMojiSystemMessages + kKind1Entries;
  } else {
    return 0;
  }
  uint32_t k = load_u16(m, kItemMessageIndex + 2 * a);
  return MojiTaskExec(m, n, load_u32(m, base + 4 * k), kMojiNoMessage);
}

// Sets the item parameter.
uint32_t func_8005C218(module_instance* m, uint32_t v) {
  fn_frame f(m);
  store_u8(m, kMojiParamItem, v);
  return 0;
}

// The menu code's own copy of func_8005C218, which has no address of its
// own in the dispatch: sets the item parameter.
uint32_t Moji_param_item_set(module_instance* m, uint32_t v) {
  fn_frame f(m);
  store_u8(m, kMojiParamItem, v);
  return 0;
}

// Sets the amount parameter.
uint32_t func_8005C224(module_instance* m, uint32_t v) {
  fn_frame f(m);
  store_u32(m, kMojiParamAmount, v);
  return 0;
}

// Sets the time parameter (frames).
uint32_t func_8005C230(module_instance* m, uint32_t v) {
  fn_frame f(m);
  store_u32(m, kMojiParamTime, v);
  return 0;
}

// Sets the two-digit count parameter.
uint32_t func_8005C23C(module_instance* m, uint32_t v) {
  fn_frame f(m);
  store_u32(m, kMojiParamCount, v);
  return 0;
}

// Sets the record parameter.
uint32_t func_8005C24C(module_instance* m, uint32_t v) {
  fn_frame f(m);
  store_u8(m, kMojiParamRecord, v);
  return 0;
}

// Writes a number as seven glyphs: right-aligned in six places with the
// leading places in the style's fill glyph, then a fixed 0.
uint32_t Moji_number_glyphs(module_instance* m, uint32_t style, uint32_t value, uint32_t out) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kNumberPlaces; ++i) {
    uint32_t d = load_u32(m, kNumberDivisors + 4 * i);
    if (load_u32(m, kNumberStarted) != 1 && value < d) {
      store_u8(m, out + i, load_u8(m, kFillGlyphs + style));
    } else {
      store_u8(m, out + i, digit(m, div_u(value, d)));
      store_u32(m, kNumberStarted, 1);
    }
    value = rem_u(value, d);
  }
  store_u8(m, out + kNumberPlaces, digit(m, 0));
  store_u32(m, kNumberStarted, 0);
  return 0;
}

// Writes a time in frames as minutes, seconds, tenths and hundredths into
// out[0], out[2..3] and out[5..6], leaving the separators out[1] and out[4].
uint32_t Moji_time_glyphs(module_instance* m, uint32_t frames, uint32_t out) {
  fn_frame f(m);
  uint32_t seconds = div_u(frames, kFramesPerSecond) % 60;
  uint32_t part = frames % kFramesPerSecond;
  store_u8(m, out + 0, digit(m, div_u(frames, kFramesPerMinute) % 10));
  store_u8(m, out + 2, digit(m, seconds / 10));
  store_u8(m, out + 3, digit(m, div_u(frames, kFramesPerSecond) % 10));
  store_u8(m, out + 5, digit(m, part / 3));
  store_u8(m, out + 6, digit(m, 3 * (frames % 3)));
  return 0;
}

// Writes a value below 100 as two glyphs, a leading zero as glyph 79.
uint32_t Moji_two_digit_glyphs(module_instance* m, uint32_t value, uint32_t out) {
  fn_frame f(m);
  uint32_t tens = digit(m, div_u(value, 10));
  if (tens == digit(m, 0)) tens = kGlyphTensBlank;
  store_u8(m, out + 0, tens);
  store_u8(m, out + 1, digit(m, value % 10));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_param,
    PORT_FN(0x8005BF10, Moji_number_glyphs),
    PORT_FN(0x8005BFC0, Moji_time_glyphs),
    PORT_FN(0x8005C0E4, Moji_two_digit_glyphs),
    PORT_FN(0x8005C150, func_8005C150),
    PORT_FN(0x8005C218, func_8005C218),
    PORT_FN(0x8005C224, func_8005C224),
    PORT_FN(0x8005C230, func_8005C230),
    PORT_FN(0x8005C23C, func_8005C23C),
    PORT_FN(0x8005C24C, func_8005C24C))

// Result records in the message scripts: the holder's initials and the
// record's time or count typed into the text, and the entry of new initials
// letter by letter with the pad.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/code_8002E7A8/status_block.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Game_record b: 16 bytes at kGameRecords + 16 b; a value word and the
// initials' glyphs as halfwords from +4.
constexpr uint32_t kGameRecordSize = 16;
constexpr port::field<uint32_t> kGrValue{0};
constexpr port::field<int16_t> kGrInitial{4};  // letter k at +4 + 2 k
constexpr uint32_t kInitialsShown = 3;

// The second time's text, eight glyphs.
constexpr uint32_t kSecondTimeTextBytes = 8;

// Record fields: the field starts three bytes behind the command.
constexpr uint32_t kFieldAt = 3;
constexpr uint32_t kTwoDigitsAt = 8;
constexpr uint32_t kFieldFiller = 198;
constexpr uint32_t kFieldFillerBytes = 5;
enum field_kind : uint32_t { kParamTime, kRecordTime, kRecordValue, kParamCount, kSecondTime };

// Name entry: the letters offered, and the letters' brightness.
constexpr uint32_t kNameLetters = 0x8008D0AC;
constexpr int32_t kNameLetterCount = 37;
constexpr int32_t kNameLetterLast = 36;
constexpr uint32_t kNameBlink = 0x800986E0;
constexpr uint32_t kNameBlinkStep = 0x800986E4;
constexpr uint32_t kBlinkLow = 96, kBlinkHigh = 144, kBlinkStep = 2;
constexpr uint32_t kBrightDimmed = 80, kBrightDone = 128;

constexpr uint32_t kPadNext = kPadCross | kPadRight;
constexpr uint32_t kPadBack = kPadTriangle | kPadLeft;

uint32_t game_record(module_instance* m) {
  return kGameRecords + kGameRecordSize * load_u8(m, kMojiParamRecord);
}

// Letter slot k of an entry of n letters: brightness and glyph bytes.
uint32_t letter_brightness(uint32_t rp, uint32_t n, uint32_t k) { return rp - 3 * n + 3 * k + 1; }
uint32_t letter_glyph(uint32_t rp, uint32_t n, uint32_t k) { return rp - 3 * n + 3 * k + 2; }

int32_t letter_index(module_instance* m, uint32_t glyph) {
  for (int32_t i = 0; i < kNameLetterCount; ++i)
    if (load_u8(m, kNameLetters + uint32_t(i)) == glyph) return i;
  return kNameLetterCount;
}

}  // namespace

// Types the initials of the record the stage code chose.
uint32_t Moji_cmd_record_initials(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w}, g{m, game_record(m)};
  uint32_t at = r.get(kMwReadPtr);
  for (uint32_t k = 0; k < kInitialsShown; ++k)
    store_u8(m, at + 1 + k, uint32_t(g.get(kGrInitial.nth(k, 2))) & 0xFF);
  r.set(kMwReadPtr, at + 1);
  return 1;
}

// Writes a time, a two-digit value or the second time into the field
// behind the command, by operand 1 (operand 2 names a record).
uint32_t Moji_draw_record_field(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t d = r.get(kMwDrawPtr);
  uint32_t kind = load_u8(m, d + 1);
  uint32_t rec = kGameRecords + kGameRecordSize * load_u8(m, d + 2);
  auto fill_front = [&] {
    for (uint32_t i = 0; i < kFieldFillerBytes; ++i) store_u8(m, d + kFieldAt + i, kFieldFiller);
  };
  switch (kind) {
    case kParamTime: Moji_time_glyphs(m, load_u32(m, kMojiParamTime), d + kFieldAt); break;
    case kRecordTime: Moji_time_glyphs(m, guest_rec{m, rec}.get(kGrValue), d + kFieldAt); break;
    case kRecordValue:
      Moji_two_digit_glyphs(m, guest_rec{m, rec}.get(kGrValue), d + kTwoDigitsAt);
      fill_front();
      break;
    case kParamCount:
      Moji_two_digit_glyphs(m, load_u32(m, kMojiParamCount), d + kTwoDigitsAt);
      fill_front();
      break;
    case kSecondTime:
      for (uint32_t i = 0; i < kSecondTimeTextBytes; ++i)
        store_u8(m, d + kFieldAt + i, load_u8(m, kSecondTimeText + i));
      break;
    default: break;
  }
  r.set(kMwDrawPtr, d + 3);
  return 0;
}

// Lets the player enter the record's initials letter by letter: up and
// down change the letter, cross or right goes on, triangle or left back.
// Returns 1 once the last letter is confirmed.
uint32_t Moji_cmd_name_entry(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t rp = r.get(kMwReadPtr);
  if (!(r.get(kMwFlags) & kMwLatched)) {
    r.set(kMwRepeat, 0);
    r.set(kMwEntryLetter, 0);
    r.set(kMwFlags, r.get(kMwFlags) | kMwLatched);
    r.set(kMwDrawItem, 0);
    r.set(kMwItems, moji_u8(m, rp, 1));
    r.set(kMwAnswer, 0);
    store_u8(m, kNameBlink, kBlinkLow);
    store_u8(m, kNameBlinkStep, kBlinkStep);
    uint32_t n0 = r.get(kMwItems);
    for (uint32_t k = 0; k < n0; ++k) store_u8(m, letter_glyph(rp, n0, k), load_u8(m, kNameLetters));
  }
  r.set(kMwFlags, r.get(kMwFlags) | kMwYield);
  uint32_t n = r.get(kMwItems);
  uint32_t pressed = r.get(kMwPadPressed), held = r.get(kMwPadHeld);
  int32_t letter = r.get(kMwEntryLetter);
  bool done = false;
  auto letter_of = [&](uint32_t k) { return letter_index(m, load_u8(m, letter_glyph(rp, n, k))); };

  if (pressed & kPadNext) {
    uint32_t a = r.get(kMwAnswer) + 1;
    r.set(kMwAnswer, a);
    if (a == n) {
      r.set(kMwFlags, r.get(kMwFlags) & ~kMwLatched);
      guest_rec g{m, game_record(m)};
      for (uint32_t k = 0; k < n; ++k) g.set(kGrInitial.nth(k, 2), load_u8(m, letter_glyph(rp, n, k)));
      done = true;
    } else {
      letter = letter_of(a);
    }
    moji_menu_sound(m, kSoundConfirm);
  } else if (pressed & kPadBack) {
    uint32_t a = r.get(kMwAnswer);
    if (a > 0) r.set(kMwAnswer, --a);
    moji_menu_sound(m, kSoundCancel);
    letter = letter_of(a);
  } else if (pressed & kPadUp) {
    r.set(kMwRepeat, 0);
    ++letter;
    moji_menu_sound(m, kSoundCursor);
  } else if (held & kPadUp) {
    if (moji_repeat_moves(m, w)) {
      ++letter;
      moji_menu_sound(m, kSoundCursor);
    }
  } else if (pressed & kPadDown) {
    r.set(kMwRepeat, 0);
    --letter;
    moji_menu_sound(m, kSoundCursor);
  } else if (held & kPadDown) {
    if (moji_repeat_moves(m, w)) {
      --letter;
      moji_menu_sound(m, kSoundCursor);
    }
  }
  if (letter > kNameLetterLast) letter = 0;
  if (letter < 0) letter = kNameLetterLast;
  r.set(kMwEntryLetter, letter);

  uint32_t result = 0;
  if (done) {
    for (uint32_t k = 0; k < n; ++k) store_u8(m, letter_brightness(rp, n, k), kBrightDone);
    r.set(kMwReadPtr, rp + 2);
    result = 1;
  } else {
    for (uint32_t k = 0; k < n; ++k) store_u8(m, letter_brightness(rp, n, k), kBrightDimmed);
    uint32_t a = r.get(kMwAnswer);
    store_u8(m, letter_glyph(rp, n, a), load_u8(m, kNameLetters + uint32_t(letter)));
    uint32_t blink = load_u8(m, kNameBlink);
    store_u8(m, letter_brightness(rp, n, a), blink);
    blink = (blink + uint32_t(load_s8(m, kNameBlinkStep))) & 0xFF;
    store_u8(m, kNameBlink, blink);
    if (blink == kBlinkHigh || blink == kBlinkLow)
      store_u8(m, kNameBlinkStep, uint32_t(-load_s8(m, kNameBlinkStep)));
  }
  r.set(kMwFlags, r.get(kMwFlags) | kMwCursorDrawn);
  return result;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_records,
    PORT_FN(0x80057DF4, Moji_cmd_record_initials),
    PORT_FN(0x80057E50, Moji_draw_record_field),
    PORT_FN(0x80057FF8, Moji_cmd_name_entry))

// The font layer: Font_print formats a string (%-conversions, '$' letters
// of the second glyph set) into the frame's print queue with its position
// and colour, Font_draw turns every queued string into 8 x 8 sprites once a
// frame (the second pad pages through numbered groups of strings) and
// empties the queue; with the number formatter and two small resets.
#include "src/kapu_vex.exe/code_8001F828/font.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The print queue: entries of 4 header bytes (x bit 8, x bits 0-7, y,
// colour) and the text up to its 0 byte.
constexpr uint32_t kFontQueueLast = 0x800BEF87;  // last byte of the queue
constexpr uint32_t kFontHeaderBytes = 4;

// Paging by the second pad and the repeat count of its page keys.
constexpr uint32_t kFontPageRepeat = 0x80097C40;
constexpr int32_t kFontLastPage = 30;
constexpr uint32_t kFontPageRepeatDelay = 15;

// Flashing: frame count 0..9, global phase 0..4, the entry's flash switch
// and running phase, and the five flash colours.
constexpr uint32_t kFlashFrames = 0x80098348;
constexpr uint32_t kFlashPhase = 0x8009834C;
constexpr uint32_t kFlashOn = 0x80098340;
constexpr uint32_t kFlashRunning = 0x80098344;
constexpr uint32_t kFlashColours = 0x80089888;
constexpr uint32_t kFlashLastFrame = 9;
constexpr uint32_t kFlashLastPhase = 4;

// Text bytes with an effect when drawn.
constexpr uint32_t kTextFlash = 7;
constexpr uint32_t kTextBack = 8;
constexpr uint32_t kTextTab = 9;
constexpr uint32_t kTextNewLine = 10;
constexpr uint32_t kTextLineFeed = 11;
constexpr uint32_t kTextNothing12 = 12;
constexpr uint32_t kTextNothing13 = 13;
constexpr uint32_t kTextSpace = 32;
constexpr uint32_t kFirstSetBase = 33;   // codes below 95: glyph code - 33
constexpr uint32_t kSecondSetBase = 95;  // codes 95 and up: glyph code - 95 of the second set
constexpr int32_t kCell = 8;
constexpr int32_t kTab = 32;

// Glyph sprites: 16 bytes, code 0x74 (8 x 8 textured sprite), grey 128;
// glyph g lies at u = 240 + 8 (g & 1), v = 8 ((g >> 1) & 31) of the font page.
constexpr uint32_t kGlyphSpriteBytes = 16;
constexpr uint32_t kGlyphSpriteWords = 3;
constexpr uint32_t kGlyphSpriteCode = 0x74808080;
constexpr uint32_t kGlyphU0 = 240;
constexpr uint32_t kFontCluts = 0x80097C44;  // i16 per colour; the second set at colour + 8
constexpr uint32_t kSecondSetCluts = 8;
constexpr uint32_t kFontOt = 0;
constexpr uint32_t kModePrimBytes = 12;
constexpr uint32_t kFontPageTpage = 31;  // the 4-bit page at VRAM (960, 256)

// Number formatting: flags of Font_format_number and its digit table.
constexpr uint32_t kFmtRadixMask = 0xF;
constexpr uint32_t kFmtSignShift = 4;
constexpr uint32_t kFmtSignMask = 0xFF;
constexpr uint32_t kFmtSignAdded = 1u << 26;
constexpr uint32_t kFmtSigned = 1u << 27;
constexpr uint32_t kFmtLong = 1u << 28;
constexpr uint32_t kFmtZeroPad = 1u << 30;
constexpr uint32_t kFmtLeft = 1u << 31;
constexpr uint32_t kFmtDecimal = 9;
constexpr uint32_t kFmtHex = 15;
constexpr uint32_t kFmtOctal = 7;
constexpr uint32_t kFmtBinary = 1;
constexpr uint32_t kFontDigits = 0x80097C64;
// The formatter's digit buffer: 32 digits and a sign.
constexpr uint32_t kDigitBufBytes = 40;
constexpr uint32_t kMaxDigits = 32;
constexpr uint32_t kMaxNumberChars = kMaxDigits + 1;
// Font_print formats each number in its frame first, so that an entry cut
// at the queue's end is cut exactly where the console's would end.
constexpr uint32_t kNumberScratchBytes = 1240;  // kMaxNumberChars + the queue's 1200, rounded

// The bytes of one entry going into the queue. MENDED: the console wrote
// an entry that started inside the queue past the queue's end; the entry is
// cut so that its 0 byte is the queue's last byte (test
// AnEntryAtTheQueueEndIsCutOrDropped).
struct queue_writer {
  module_instance* m;
  uint32_t q;
  bool cut = false;

  uint32_t room() const { return q < kFontQueueLast ? kFontQueueLast - q : 0; }
  bool put(uint32_t b) {
    if (q >= kFontQueueLast) {
      cut = true;
      return false;
    }
    store_u8(m, q++, b);
    return true;
  }
};

}  // namespace

// Queues a formatted string at the attribute's position and colour, unless
// text is off, another page is printing or the queue is full.
uint32_t Font_print(module_instance* m, uint32_t attribute, uint32_t format) {
  uint32_t arg = m->globals[0];  // the variadic words, at the caller's stack pointer
  fn_frame f(m, kNumberScratchBytes);
  if (moji_text_off(m)) return 0;
  uint32_t page = load_u8(m, kFontPrintPage);
  if (page != 0 && page != load_u8(m, kFontShownPage)) return 0;
  uint32_t p = load_u32(m, kFontQueueWrite);
  if (p > kFontQueueLast) return 0;
  if (p + kFontHeaderBytes > kFontQueueLast) return 0;  // no room for the header and a 0 byte

  store_u8(m, p + 0, (attribute >> 8) & 1);
  store_u8(m, p + 1, attribute & 0xFF);
  store_u8(m, p + 2, (attribute >> 9) & 0xFF);
  store_u8(m, p + 3, (attribute >> 17) & 7);
  queue_writer out{m, p + kFontHeaderBytes};
  auto next_arg = [&]() {
    uint32_t v = load_u32(m, arg);
    arg += 4;
    return v;
  };

  uint32_t s = format;
  while (!out.cut) {
    uint32_t c = load_u8(m, s++);
    if (c == 0) break;
    if (c == '$') {
      uint32_t d = load_u8(m, s);
      if (d == '$') {
        out.put('$');
        ++s;
      } else if (d >= 'A' && d <= '\\') {
        out.put(d + 62);
        ++s;
      }
      continue;
    }
    if (c != '%') {
      out.put(c);
      continue;
    }
    if (load_u8(m, s) == '%') {
      out.put('%');
      ++s;
      continue;
    }

    uint32_t flag = load_u8(m, s);
    if (flag == ' ' || flag == '+' || flag == '-' || flag == '0') {
      ++s;
    } else {
      flag = 0;
    }
    int32_t width = -1;
    if (load_u8(m, s) == '*') {
      width = int32_t(next_arg());
      ++s;
    } else if (load_u8(m, s) >= '0' && load_u8(m, s) <= '9') {
      width = 0;
      while (load_u8(m, s) >= '0' && load_u8(m, s) <= '9')
        width = int32_t(mul(uint32_t(width), 10) + (load_u8(m, s++) - '0'));
    }
    uint32_t nflags = 0;
    if (load_u8(m, s) == 'l') {
      nflags |= kFmtLong;
      ++s;
    }
    uint32_t conv = load_u8(m, s++);
    if (conv == 0) break;  // the format ends inside a conversion
    if (width == -1 && flag == '-') flag = 0;
    if (flag == '0') nflags |= kFmtZeroPad;
    if (flag == '-') nflags |= kFmtLeft;
    uint32_t sign = (flag == ' ' || flag == '+') ? flag : 0;

    bool number = true;
    switch (conv) {
      case 'd':
      case 'i':
        nflags |= kFmtDecimal | kFmtSigned;
        break;
      case 'u':
        nflags |= kFmtDecimal;
        break;
      case 'o':
        nflags |= kFmtOctal;
        sign = 0;
        break;
      case 'x':
      case 'X':
        nflags |= kFmtHex;
        sign = 0;
        break;
      case 'b':
        nflags |= kFmtBinary;
        sign = 0;
        break;
      default:
        number = false;
        break;
    }
    if (number) {
      uint32_t v = next_arg();
      if ((nflags & kFmtSigned) && int32_t(v) < 0) sign = '-';
      nflags |= sign << kFmtSignShift;
      // The first `room` bytes of the formatted number are the same for any
      // width from kMaxNumberChars + room on.
      uint32_t cap = kMaxNumberChars + out.room();
      int32_t w = (width > int32_t(cap)) ? int32_t(cap) : width;
      uint32_t n = Font_format_number(m, nflags, v, f.local(0), w);
      for (uint32_t i = 0; i < n && out.put(load_u8(m, f.local(i))); ++i) {
      }
    } else if (conv == 'c') {
      out.put(next_arg() & 0xFF);
    } else if (conv == 's') {
      uint32_t str = next_arg();
      if (width < 0) {
        for (uint32_t b; (b = load_u8(m, str)) != 0 && out.put(b); ++str) {
        }
      } else {
        int32_t i = 0;
        for (uint32_t b; i < width && (b = load_u8(m, str)) != 0 && out.put(b); ++i, ++str) {
        }
        for (; i < width && out.put(' '); ++i) {
        }
      }
    } else {
      out.put(conv);
    }
  }
  store_u8(m, out.q, 0);
  store_u32(m, kFontQueueWrite, out.q + 1);
  return 0;
}

// Empties the print queue and shows page 0.
uint32_t Font_clear(module_instance* m) {
  fn_frame f(m);
  store_u8(m, kFontQueue, 0);
  store_u32(m, kFontQueueWrite, kFontQueue);
  store_u8(m, kFontPrintPage, 0);
  store_u8(m, kFontShownPage, 0);
  return 0;
}

// Once a frame: pages by the second pad, then draws every queued string as
// 8 x 8 sprites into the front entry of the ordering table and empties the
// queue.
uint32_t Font_draw(module_instance* m) {
  fn_frame f(m);
  if (moji_text_off(m)) return 0;

  uint32_t held = load_u16(m, kPad2Held);
  uint32_t pressed = load_u16(m, kPad2Pressed);
  if (held & kPadSelect) {
    int32_t page = int32_t(load_u8(m, kFontShownPage));
    uint32_t count = load_u8(m, kFontPageRepeat);
    auto key = [&](uint32_t button, int32_t step) {
      if (pressed & button) {
        page += step;
        count = 0;
        return true;
      }
      if (held & button) {
        if (count > kFontPageRepeatDelay) {
          page += step;
        } else {
          ++count;
        }
        return true;
      }
      return false;
    };
    if (!key(kPadUp, 1)) key(kPadDown, -1);
    if (page > kFontLastPage) page = 0;
    if (page < 0) page = kFontLastPage;
    store_u8(m, kFontShownPage, uint32_t(page));
    store_u8(m, kFontPageRepeat, count);
  }

  uint32_t end = load_u32(m, kFontQueueWrite);
  if (end == kFontQueue) return 0;

  uint32_t frames = load_u8(m, kFlashFrames);
  if (frames == kFlashLastFrame) {
    store_u8(m, kFlashFrames, 0);
    uint32_t phase = load_u8(m, kFlashPhase);
    store_u8(m, kFlashPhase, phase == kFlashLastPhase ? 0 : phase + 1);
  } else {
    store_u8(m, kFlashFrames, frames + 1);
  }

  uint32_t entry = ot_entry(m, kFontOt);
  for (uint32_t e = kFontQueue; e < end;) {
    int32_t x = int32_t(load_u8(m, e) << 8 | load_u8(m, e + 1));
    int32_t pen_x = x;
    int32_t pen_y = int32_t(load_u8(m, e + 2));
    uint32_t colour = load_u8(m, e + 3);
    store_u8(m, kFlashOn, 0);
    uint32_t t = e + kFontHeaderBytes;
    for (uint32_t b; (b = load_u8(m, t)) != 0; ++t) {
      switch (b) {
        case kTextFlash:
          store_u8(m, kFlashOn, load_u8(m, kFlashOn) ^ 1);
          store_u8(m, kFlashRunning, load_u8(m, kFlashPhase));
          continue;
        case kTextBack:
          pen_x -= kCell;
          continue;
        case kTextTab:
          pen_x += kTab;
          continue;
        case kTextNewLine:
          pen_x = x;
          pen_y += kCell;
          continue;
        case kTextLineFeed:
          pen_y += kCell;
          continue;
        case kTextNothing12:
        case kTextNothing13:
          continue;
        case kTextSpace:
          pen_x += kCell;
          continue;
        default:
          break;
      }
      uint32_t c = colour;
      if (load_u8(m, kFlashOn)) {
        uint32_t running = load_u8(m, kFlashRunning);
        c = load_u8(m, kFlashColours + running);
        store_u8(m, kFlashRunning, running == kFlashLastPhase ? 0 : running + 1);
      }
      bool second = b >= kSecondSetBase;
      uint32_t g = (b - (second ? kSecondSetBase : kFirstSetBase)) & 0xFF;
      store_u8(m, t, g);
      uint32_t clut = load_u16(m, kFontCluts + 2 * (c + (second ? kSecondSetCluts : 0)));
      uint32_t p = prim_take(m, kGlyphSpriteBytes);
      store_u32(m, p, kGlyphSpriteWords << 24);
      store_u32(m, p + 4, kGlyphSpriteCode);
      store_u16(m, p + 8, uint32_t(pen_x));
      store_u16(m, p + 10, uint32_t(pen_y));
      store_u8(m, p + 12, kGlyphU0 + kCell * (g & 1));
      store_u8(m, p + 13, kCell * ((g >> 1) & 31));
      store_u16(m, p + 14, clut);
      ot_link(m, entry, p);
      pen_x += kCell;
    }
    e = t + 1;
  }

  uint32_t mode = prim_take(m, kModePrimBytes);
  SetDrawMode(m, mode, 0, 0, kFontPageTpage, 0);
  ot_link(m, entry, mode);
  store_u32(m, kFontQueueWrite, kFontQueue);
  return 0;
}

// Writes `value` at `out` in the radix, sign and padding the flags give,
// within `width` characters (-1: none); returns the number of bytes written.
uint32_t Font_format_number(module_instance* m, uint32_t flags, uint32_t value, uint32_t out,
                            int32_t width) {
  fn_frame f(m, kDigitBufBytes);
  uint32_t v = value;
  if ((flags & kFmtSigned) && int32_t(value) < 0) v = 0u - value;
  uint32_t radix = (flags & kFmtRadixMask) + 1;

  // Digits least significant first.
  // MENDED: radix 1 (flags low nibble 0) never ended the console's loop;
  // the digits stop at the buffer's 32 (test
  // FormatterStopsAtItsBufferWithRadixOne). Radix 2 and up never need more.
  uint32_t n = 0;
  for (;;) {
    store_u8(m, f.local(n++), load_u8(m, kFontDigits + rem_u(v, radix)));
    if (v < radix || n == kMaxDigits) break;
    v = div_u(v, radix);
  }
  uint32_t sign = (flags >> kFmtSignShift) & kFmtSignMask;
  if (sign != 0) {
    store_u8(m, f.local(n++), sign);
    flags |= kFmtSignAdded;
  }

  auto digits = [&](uint32_t at, uint32_t count) {  // the top `count` characters
    for (uint32_t i = 0; i < count; ++i) store_u8(m, at + i, load_u8(m, f.local(count - 1 - i)));
  };
  int32_t pad = width - int32_t(n);
  if (pad < 1) {
    digits(out, n);
    return n;
  }
  if (flags & kFmtLeft) {
    digits(out, n);
    for (int32_t i = 0; i < pad; ++i) store_u8(m, out + n + uint32_t(i), ' ');
  } else if (!(flags & kFmtZeroPad)) {
    for (int32_t i = 0; i < pad; ++i) store_u8(m, out + uint32_t(i), ' ');
    digits(out + uint32_t(pad), n);
  } else {
    uint32_t o = out;
    uint32_t count = n;
    if (flags & kFmtSignAdded) {
      store_u8(m, o++, sign);
      --count;
    }
    for (int32_t i = 0; i < pad; ++i) store_u8(m, o++, '0');
    digits(o, count);
  }
  return uint32_t(width);
}

// Clears the word 0x80097C3C.
uint32_t func_80020A40(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kSceneSwitch, 0);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(font,
    PORT_FN(0x8001FE38, Font_print),
    PORT_FN(0x8002037C, Font_clear),
    PORT_FN(0x800203A8, Font_draw),
    PORT_FN(0x800207F8, Font_format_number),
    PORT_FN(0x80020A40, func_80020A40))

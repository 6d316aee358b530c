// The font layer: formatting into the print queue, the queue's end, paging
// by the second pad, and drawing the queue as 8 x 8 sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/frame_kit.h"

namespace font_test {

namespace {

// Runs the font layer's routines by address and checks the memory they leave behind. A print turns
// a packed attribute and a format string into a queue entry: four header bytes (x high, x low, y,
// colour), the text and a 0 byte. The write pointer then moves on to where the next entry goes.
// Drawing reads the entries up to that pointer, links sprites into ordering table entry 0 and
// rewinds the pointer. The page bytes, flash counters and CLUT table are state shared by the
// routines, so tests set what they depend on before each call.
constexpr uint32_t kQueue = 0x800BEAD8;
// The address of the last byte itself, not one past it: the queue holds 0x4B0 = 1200 bytes.
constexpr uint32_t kQueueLast = 0x800BEF87;
constexpr uint32_t kWrite = 0x8009893C;
constexpr uint32_t kPrintPage = 0x800987D4;
constexpr uint32_t kShownPage = 0x800987DC;
constexpr uint32_t kPageRepeat = 0x80097C40;
constexpr uint32_t kDigits = 0x80097C64;
constexpr uint32_t kCluts = 0x80097C44;
constexpr uint32_t kFlashFrames = 0x80098348;
constexpr uint32_t kFlashPhase = 0x8009834C;
constexpr uint32_t kFlashColours = 0x80089888;
constexpr uint32_t kMask = 0x80098A58;
constexpr uint32_t kDrawOff = 0x80098824;
constexpr uint32_t kPad2Held = 0x800C0D8E;
constexpr uint32_t kPad2Pressed = 0x800C0D92;
constexpr uint32_t kSelect = 0x1, kUp = 0x10, kDown = 0x40;

constexpr uint32_t kPrintAt = 0x8001FE38;
constexpr uint32_t kClearAt = 0x8002037C;
constexpr uint32_t kDrawAt = 0x800203A8;
constexpr uint32_t kFormatAt = 0x800207F8;
constexpr uint32_t kResetWordAt = 0x80020A40;

constexpr uint32_t kFormat = 0x80100000;
constexpr uint32_t kString = 0x80100100;
constexpr uint32_t kOut = 0x80100200;

class FontTest : public port_test::FrameTest {
 protected:
  // Both pokes are preconditions of printing: number formatting takes its characters from the
  // digit table, and a print stores its entry wherever the write pointer points.
  FontTest() {
    put_string(kDigits, "0123456789abcdef");
    poke32(kWrite, kQueue);
  }
  // Copies by length, so a string built with an explicit size may hold 0 bytes, as the header of
  // the flash test does. One more 0 byte follows the copy.
  void put_string(uint32_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) poke8(at + uint32_t(i), uint8_t(s[i]));
    poke8(at + uint32_t(s.size()), 0);
  }
  std::string string_at(uint32_t at) {
    std::string s;
    for (uint32_t c; (c = peek8(at)) != 0; ++at) s.push_back(char(c));
    return s;
  }
  // Prints `format` with the variadic words `stack` at attribute `attr`.
  void print(uint32_t attr, const std::string& format, std::initializer_list<uint32_t> stack = {}) {
    put_string(kFormat, format);
    call_with_stack(kPrintAt, stack, {attr, kFormat});
  }
  // Packs x into bits 0-8, y into bits 9-16 and the colour from bit 17 up. Nothing is masked, so
  // an x above 511 would run into y. The print stores x = 300 as the bytes 1 and 44, since 300 =
  // 256 + 44.
  static uint32_t attribute(uint32_t x, uint32_t y, uint32_t colour) {
    return x | y << 9 | colour << 17;
  }
};

TEST_F(FontTest, PrintWritesTheHeaderAndTheFormattedText) {
  put_string(kString, "ABCD");
  put_string(kString + 8, "AB");
  struct row {
    const char* format;
    std::vector<uint32_t> args;
    std::string text;
  };
  // A width on %s both pads and cuts: "ABCD" under %3s gives "ABC". %c keeps the low byte, so
  // 0x141 prints 'A', and %x ignores the plus flag. After '$', the tested 'A' and '\' are raised
  // by 62 (0x41 to 0x7F, 0x5C to 0x9A), while '$', 'a' and '@' come out unchanged.
  const row rows[] = {
      {"%5d", {uint32_t(-42)}, "  -42"},
      {"%05d", {uint32_t(-42)}, "-0042"},
      {"%-5d", {uint32_t(-42)}, "-42  "},
      {"%-d", {uint32_t(-1)}, "-1"},
      {"%+d", {7}, "+7"},
      {"% i", {7}, " 7"},
      {"%+u", {7}, "+7"},
      {"%u", {0xFFFFFFFF}, "4294967295"},
      {"%x.%X", {0xBEEF, 255}, "beef.ff"},
      {"%o %b", {8, 5}, "10 101"},
      {"%+x", {16}, "10"},
      {"%3s", {kString}, "ABC"},
      {"%4s|", {kString + 8}, "AB  |"},
      {"%s", {kString}, "ABCD"},
      {"%c%c", {'Z', 0x141}, "ZA"},
      {"%q", {}, "q"},
      {"100%%", {}, "100%"},
      {"%*d", {4, 5}, "   5"},
      {"%ld", {3}, "3"},
      {"%d", {0}, "0"},
      {"$A$$$a", {}, "\x7F$a"},
      {"$\\$@", {}, "\x9A@"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.format);
    poke32(kWrite, kQueue);
    put_string(kFormat, r.format);
    // The stack words are passed as a braced list whose length is fixed at compile time, so each
    // argument count needs its own call.
    switch (r.args.size()) {
      case 0: call_with_stack(kPrintAt, {}, {attribute(300, 17, 5), kFormat}); break;
      case 1: call_with_stack(kPrintAt, {r.args[0]}, {attribute(300, 17, 5), kFormat}); break;
      default:
        call_with_stack(kPrintAt, {r.args[0], r.args[1]}, {attribute(300, 17, 5), kFormat});
    }
    EXPECT_EQ(bytes(kQueue, 4), (std::vector<uint8_t>{1, 44, 17, 5}));
    EXPECT_EQ(string_at(kQueue + 4), r.text);
    EXPECT_EQ(peek32(kWrite), kQueue + 4 + r.text.size() + 1);
  }
}

TEST_F(FontTest, PrintsAreDroppedWhileTextIsOffOrAnotherPageShows) {
  struct row {
    const char* name;
    uint32_t mask, draw_off, print_page, shown_page;
    bool queued;
  };
  const row rows[] = {
      {"text off", 0x00400000, 0, 0, 0, false},
      {"drawing off", 0, 1, 0, 0, false},
      {"page 0 always", 0, 0, 0, 7, true},
      {"its page shows", 0, 0, 3, 3, true},
      {"another page shows", 0, 0, 3, 2, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(kWrite, kQueue);
    poke32(kMask, r.mask);
    poke32(kDrawOff, r.draw_off);
    poke8(kPrintPage, r.print_page);
    poke8(kShownPage, r.shown_page);
    print(0, "HI");
    // A queued "HI" takes 4 header bytes, 2 characters and the 0 byte, 7 in all; a dropped print
    // leaves the pointer where it was.
    EXPECT_EQ(peek32(kWrite), r.queued ? kQueue + 7 : kQueue);
  }
}

TEST_F(FontTest, AnEntryAtTheQueueEndIsCutOrDropped) {
  struct row {
    const char* name;
    uint32_t at;
    std::string format;
    std::vector<uint32_t> args;
    std::string text;
    bool queued;
  };
  // From kQueueLast - 7 eight bytes remain: four for the header, three for text and one for the 0
  // byte. At kQueueLast - 4 the text shrinks to nothing but the entry is still kept; one byte
  // further on the 0 byte has no place and the whole print is dropped.
  const row rows[] = {
      {"text cut", kQueueLast - 7, "ABCDEFGH", {}, "ABC", true},
      {"header and 0 byte just fit", kQueueLast - 4, "ABC", {}, "", true},
      {"no room for the 0 byte", kQueueLast - 3, "ABC", {}, "", false},
      {"past the end", kQueueLast + 1, "ABC", {}, "", false},
      {"a wide number is cut to its padding", kQueueLast - 7, "%99d", {42}, "   ", true},
      {"a wide zero-padded number keeps its sign", kQueueLast - 7, "%0999999d", {uint32_t(-1)},
       "-00", true},
      {"a wide string is cut", kQueueLast - 7, "%50s", {kString}, "XY ", true},
  };
  put_string(kString, "XY");
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(kWrite, r.at);
    port_test::guard_bytes g = guard({{kQueue, kQueueLast + 1 - kQueue}}, 64, 0x5E);
    put_string(kFormat, r.format);
    if (r.args.empty())
      call_with_stack(kPrintAt, {}, {0, kFormat});
    else
      call_with_stack(kPrintAt, {r.args[0]}, {0, kFormat});
    EXPECT_TRUE(g.intact());
    if (!r.queued) {
      EXPECT_EQ(peek32(kWrite), r.at);
      continue;
    }
    EXPECT_EQ(string_at(r.at + 4), r.text);
    // Each kept row fills the queue exactly, so the pointer ends one past the last byte. That is
    // the start position of the "past the end" row, where a further print is dropped.
    EXPECT_EQ(peek32(kWrite), kQueueLast + 1);
    EXPECT_EQ(peek8(kQueueLast), 0u);
  }
}

TEST_F(FontTest, TheFormatterPadsAndSignsWithinItsWidth) {
  struct row {
    const char* name;
    uint32_t flags, value;
    int32_t width;
    std::string out;
  };
  // The low four flag bits hold the radix minus one: 9 for decimal, 15 for hexadecimal, 1 for
  // binary. The sign character sits from bit 4 up, bit 30 pads with zeros and bit 31 aligns left.
  // A width of -1 adds no padding, and a width smaller than the number does not cut it.
  const row rows[] = {
      {"decimal", 9, 1234, -1, "1234"},
      {"signed negative", 9 | 1u << 27 | uint32_t('-') << 4, uint32_t(-7), 3, " -7"},
      {"left", 9 | 1u << 31, 7, 3, "7  "},
      {"zeros after the sign", 9 | 1u << 30 | uint32_t('+') << 4, 7, 4, "+007"},
      {"zeros without a sign", 9 | 1u << 30, 7, 4, "0007"},
      {"width below the digits", 15, 0xABCDE, 2, "abcde"},
      {"binary", 1, 0x80000001, -1, "10000000000000000000000000000001"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Forty zeroed bytes exceed the longest output, 32 binary digits, so reading the string back
    // stops even if the formatter writes no 0 byte.
    fill(kOut, 40, 0);
    EXPECT_EQ(call(kFormatAt, r.flags, r.value, kOut, uint32_t(r.width)), r.out.size());
    EXPECT_EQ(string_at(kOut), r.out);
  }
}

TEST_F(FontTest, FormatterStopsAtItsBufferWithRadixOne) {
  fill(kOut, 40, 0);
  // Flags of 0 mean radix one. Dividing by one never shrinks the value and the remainder is always
  // 0, so only the limit of 32 characters ends the loop.
  EXPECT_EQ(call(kFormatAt, 0, 5, kOut, uint32_t(-1)), 32u);
  EXPECT_EQ(string_at(kOut), std::string(32, '0'));
}

TEST_F(FontTest, ClearEmptiesTheQueueAndShowsPageZero) {
  poke32(kWrite, kQueue + 40);
  poke8(kQueue, 0x55);
  poke8(kPrintPage, 4);
  poke8(kShownPage, 4);
  call(kClearAt);
  EXPECT_EQ(peek32(kWrite), kQueue);
  EXPECT_EQ(peek8(kQueue), 0u);
  EXPECT_EQ(peek8(kPrintPage), 0u);
  EXPECT_EQ(peek8(kShownPage), 0u);
  poke32(0x80097C3C, 0x1234);
  call(kResetWordAt);
  EXPECT_EQ(peek32(0x80097C3C), 0u);
}

TEST_F(FontTest, AnEmptyQueueDrawsNothingAndKeepsTheFlashTiming) {
  // The same count of 9 that rolls over to 0 when there is text to draw must stay as it is here.
  poke8(kFlashFrames, 9);
  call(kDrawAt);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_TRUE(ot_packets(0).empty());
  EXPECT_EQ(peek8(kFlashFrames), 9u);
}

TEST_F(FontTest, SelectAndUpOrDownOnTheSecondPadPageThroughThePrints) {
  struct step {
    uint32_t held, pressed;
    uint32_t page;
  };
  // Up pressed, then held: the page steps again only after 16 frames.
  std::vector<step> steps = {{kSelect | kUp, kUp, 1}};
  for (int i = 0; i < 16; ++i) steps.push_back({kSelect | kUp, 0, 1});
  steps.push_back({kSelect | kUp, 0, 2});
  steps.push_back({kSelect | kUp, 0, 3});
  steps.push_back({kUp, 0, 3});  // without select nothing pages
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    poke16(kPad2Held, steps[i].held);
    poke16(kPad2Pressed, steps[i].pressed);
    call(kDrawAt);
    EXPECT_EQ(peek8(kShownPage), steps[i].page);
  }
  struct wrap {
    uint32_t from, button, to;
  };
  // Pages run from 0 to 30 and wrap at both ends. Each case is a fresh press, which acts at once
  // and leaves the repeat count at 0 whatever the held frames before it had built up.
  for (const wrap& w : {wrap{30, kUp, 0}, wrap{0, kDown, 30}, wrap{5, kDown, 4}}) {
    poke8(kShownPage, w.from);
    poke16(kPad2Held, kSelect | w.button);
    poke16(kPad2Pressed, w.button);
    call(kDrawAt);
    EXPECT_EQ(peek8(kShownPage), w.to) << w.from;
    EXPECT_EQ(peek8(kPageRepeat), 0u);
  }
}

TEST_F(FontTest, TheQueueIsDrawnAsSpritesInFrontOfTheFrame) {
  for (uint32_t i = 0; i < 16; ++i) poke16(kCluts + 2 * i, 0x100 + i);
  // "AB", back, tab, new line, line feed, space, 12, 13, then 'a' (second set).
  put_string(kQueue, std::string("\x01\x02\x0A\x03", 4) + "AB\x08\x09\x0A\x0B \x0C\x0D" "a");
  // Four header bytes, ten text bytes and the 0 byte. The literal is split before "a" because the
  // hex escape would otherwise take that letter as another digit.
  poke32(kWrite, kQueue + 4 + 10 + 1);
  call(kDrawAt);
  // Packets come back in drawing order, the last one linked first. The mode packet therefore
  // leads, and the sprites follow from the end of the text to its start.
  std::vector<uint32_t> e0 = ot_packets(0);
  ASSERT_EQ(e0.size(), 4u);
  EXPECT_EQ(packet_len(e0[0]), 2u);
  EXPECT_EQ(packet_word(e0[0], 1), mode_word(31));
  struct sprite {
    int32_t x, y;
    uint32_t u, v, clut;
  };
  // x starts at 0x102 = 258; 'A' is glyph 32, 'B' 33, 'a' (97) glyph 2 of
  // the second set. After 'B' the pen is at 274: back 266, tab 298, new line
  // (258, 18), line feed (258, 26), space 266.
  const sprite sprites[] = {
      {266, 26, 240, 8, 0x10B},     // 'a'
      {266, 10, 248, 128, 0x103},  // 'B'
      {258, 10, 240, 128, 0x103},  // 'A'
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    uint32_t p = e0[1 + size_t(i)];
    EXPECT_EQ(packet_len(p), 3u);
    EXPECT_EQ(packet_word(p, 1), 0x74808080u);
    EXPECT_EQ(peek_s16(p + 8), sprites[i].x);
    EXPECT_EQ(peek_s16(p + 10), sprites[i].y);
    EXPECT_EQ(peek8(p + 12), sprites[i].u);
    EXPECT_EQ(peek8(p + 13), sprites[i].v);
    // The first glyph set uses the CLUT entry of the header's colour, 3, and the second set the
    // one eight further on, 3 + 8 = 11. Glyphs stand in two columns from u = 240, so glyph 33 is
    // at u = 240 + 8 and v = 16 * 8 = 128.
    EXPECT_EQ(peek16(p + 14), sprites[i].clut);
  }
  EXPECT_EQ(peek8(kQueue + 4), 32u) << "the text byte became its glyph number";
  EXPECT_EQ(peek8(kQueue + 13), 2u);
  // Drawing overwrites the text with glyph numbers, so the queue cannot be drawn a second time;
  // the rewound pointer makes the next print start afresh.
  EXPECT_EQ(peek32(kWrite), kQueue);
  // A sprite is a tag and three words, 16 bytes; the mode packet is a tag and two words, 12 bytes.
  EXPECT_EQ(prim_bytes(), 3u * 16u + 12u);
}

TEST_F(FontTest, FlashingGlyphsTakeTheFlashColoursInTurn) {
  put_string(kFlashColours, "\x01\x02\x03\x04\x05");
  for (uint32_t i = 0; i < 16; ++i) poke16(kCluts + 2 * i, 0x100 + i);
  // With the count at 9, this draw resets it to 0 and moves the phase from 3 to 4 before the
  // glyphs take their colours.
  poke8(kFlashFrames, 9);
  poke8(kFlashPhase, 3);
  // Colour 6: 'A', flash on, 'B' 'C' 'D', flash off, 'E'.
  put_string(kQueue, std::string("\x00\x00\x00\x06", 4) + "A\x07" "BCD\x07" "E");
  poke32(kWrite, kQueue + 4 + 7 + 1);
  call(kDrawAt);
  EXPECT_EQ(peek8(kFlashFrames), 0u);
  EXPECT_EQ(peek8(kFlashPhase), 4u);
  std::vector<uint32_t> e0 = ot_packets(0);
  ASSERT_EQ(e0.size(), 6u);
  std::vector<uint32_t> cluts;  // in text order
  // Walks the packets backwards to regain text order and leaves out index 0, the mode packet.
  // Phase 4 picks the fifth table colour for 'B'; the index then wraps, giving 'C' colour 1 and
  // 'D' colour 2, and 'E' returns to the header's colour 6.
  for (size_t i = 5; i >= 1; --i) cluts.push_back(peek16(e0[i] + 14));
  // Flash colours from the phase 4: colours 5, 1, 2.
  EXPECT_EQ(cluts, (std::vector<uint32_t>{0x106, 0x105, 0x101, 0x102, 0x106}));
}

}  // namespace

}  // namespace font_test

// Text flow commands: operand skips and readers, new lines, colour,
// brightness, pen moves, typing speed, geometry and the two switches.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_flow_test {

using namespace kapu;

namespace {

// Points window 0 at a script in guest memory, calls one command handler by its guest address and
// checks which window fields moved and by how much. The run-time handlers called here advance the
// read pointer and return 1, while the draw handlers advance the draw pointer. Two tests go
// further and run a whole frame, to show how speed and colour act on a typed page.
constexpr uint32_t kScript = 0x80100000;

class MojiFlowTest : public port_test::MojiTest {
 protected:
  // Guest address of window 0, the argument the handlers take; the tests read its fields through
  // win(0).
  uint32_t w0() { return window(0); }
  // Puts the window's read and draw pointers on `script`.
  void at(uint32_t script) {
    // Both pointers start at the same address, so after a call each offset from the script shows
    // which pointer the handler moved and which it left.
    win(0).set(kMwReadPtr, script);
    win(0).set(kMwDrawPtr, script);
  }
};

TEST_F(MojiFlowTest, SkipsMoveTheirPointerByTheirLength) {
  struct row {
    uint32_t address;
    // True where the handler moves the read pointer and returns 1; false where it moves the draw
    // pointer, and then the result is not checked.
    bool run;
    uint32_t length;
  };
  const row rows[] = {
      {0x800542FC, false, 1}, {0x80054310, false, 2}, {0x80054324, false, 3},
      {0x80054338, false, 4}, {0x8005434C, false, 5}, {0x80054360, false, 6},
      {0x80054374, false, 7}, {0x80054388, false, 9}, {0x8005439C, false, 11},
      {0x800543B0, true, 1},  {0x800543C8, true, 2},  {0x800543E0, true, 3},
      {0x800543F8, true, 5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    at(kScript);
    uint32_t result = call(r.address, w0());
    // Exactly one pointer may move: for a run row of length 5 the read pointer ends at kScript + 5
    // and the draw pointer stays at kScript.
    EXPECT_EQ(win(0).get(kMwReadPtr), kScript + (r.run ? r.length : 0));
    EXPECT_EQ(win(0).get(kMwDrawPtr), kScript + (r.run ? 0 : r.length));
    if (r.run) { EXPECT_EQ(result, 1u); }
  }
}

TEST_F(MojiFlowTest, ReadersTakeLittleEndianOperandsAtAnyAddress) {
  // The leading byte pushes both operands to odd addresses, so a plain aligned load could not read
  // them. Bytes 34 12 at +1 give 0x1234, and 78 56 34 12 at +3 give 0x12345678.
  put_script(kScript, {0x00, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12});
  EXPECT_EQ(call(0x80054410, kScript + 1), 0x1234u);
  EXPECT_EQ(call(0x80054424, kScript + 3), 0x12345678u);
  put_script(kScript, {0xFE, 0xFF});
  EXPECT_EQ(call(0x80054410, kScript), 0xFFFEu) << "zero-extended";
}

TEST_F(MojiFlowTest, SpeedTakesTheOperandsLowByteForSpeedAndCountdown) {
  struct row {
    uint32_t lo, hi, speed;
  };
  // The high byte must have no effect on the stored speed: bytes 00 01 form 0x0100 and give 0, and
  // FF 7F form 0x7FFF and give 255.
  for (const row& r : {row{0x00, 0x01, 0}, row{0x05, 0x00, 5}, row{0xFF, 0x7F, 255}}) {
    SCOPED_TRACE(r.speed);
    at(put_script(kScript, {kSpeed, r.lo, r.hi}));
    EXPECT_EQ(call(0x800546B0, w0()), 1u);
    EXPECT_EQ(win(0).get(kMwSpeed), r.speed);
    EXPECT_EQ(win(0).get(kMwWait), int32_t(r.speed));
    EXPECT_EQ(win(0).get(kMwReadPtr), kScript + 3);
  }
  // Speed 0x0100 in a running window types the rest of the page at once.
  open(0, put_script(kScript, {kSpeed, 0x00, 0x01, 1, 2, 3, kWait, 0xFF, 0x7F}));
  // One frame takes the three-byte speed command and glyphs 1, 2 and 3, then stops on the wait at
  // offset 6, whose long count keeps the read pointer there.
  frame();
  EXPECT_EQ(win(0).get(kMwReadPtr), kScript + 6);
}

TEST_F(MojiFlowTest, AColourLastsToTheEndOfItsLine) {
  // Each colour gets a distinct table value, 0x100 plus its number, so a packet's clut tells which
  // colour drew it.
  for (uint32_t c = 0; c < 8; ++c) poke16(kCluts + 2 * c, 0x100 + c);
  open(0, put_script(kScript, {kColour, 5, 1, kColour, 6, 2, kNewline, 3, kNewlineGap, 0, 4,
                               kWait, 0xFF, 0x7F}));
  port::guest_rec w = win(0);
  // Speed 0 types the whole script in one frame, so a single frame yields all four glyph packets.
  w.set(kMwSpeed, 0);
  w.set(kMwX, 8);
  w.set(kMwY, 20);
  // Colour 1 is what each new line falls back to; glyphs 3 and 4 therefore expect 0x101 although
  // colour 6 was the last one set.
  w.set(kMwLineColour, 1);
  poke8(kWidths + 1, 10);
  poke8(kWidths + 2, 10);
  poke8(kWidths + 3, 10);
  frame();
  EXPECT_EQ(w.get(kMwLine), 2u) << "both new lines are counted";
  std::vector<uint32_t> e3 = ot_packets(3);
  ASSERT_EQ(e3.size(), 1u + 1u + 4u + 1u);
  struct glyph {
    int32_t x, y;
    uint32_t clut;
  };
  // Drawn last glyph first.
  const glyph expected[] = {{8, 32, 0x101}, {8, 32, 0x101}, {18, 20, 0x106}, {8, 20, 0x105}};
  // Glyph 2 stands at x 18, which is 8 plus the width 10 of glyph 1. The plain new line adds 12 to
  // y, giving 32, and the gap of 0 returns x to 8 without moving down, so glyphs 3 and 4 share a
  // place.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The four glyph packets sit at indexes 2 to 5 of the list; the entries around them are not
    // examined.
    uint32_t p = e3[2 + size_t(i)];
    EXPECT_EQ(peek_s16(p + 8), expected[i].x);
    EXPECT_EQ(peek_s16(p + 10), expected[i].y);
    EXPECT_EQ(peek16(p + 14), expected[i].clut);
  }
}

TEST_F(MojiFlowTest, DrawStateCommands) {
  struct row {
    const char* name;
    uint32_t address;
    std::initializer_list<uint32_t> script;
    uint32_t length;
    int32_t pen_x, pen_y;
    uint32_t brightness;
  };
  // Pen moves take a signed 16-bit operand: E8 FF is -24, so 100 becomes 76. The new-line gap is
  // an unsigned byte: 200 takes y from 50 to 250.
  const row rows[] = {
      {"move pen -24", 0x800555F4, {kMovePen, 0xE8, 0xFF}, 3, 100 - 24, 50, 128},
      {"move pen +300", 0x800555F4, {kMovePen, 0x2C, 0x01}, 3, 400, 50, 128},
      {"newline", 0x8005459C, {kNewline}, 1, 7, 62, 128},
      {"newline gap 0", 0x80056148, {kNewlineGap, 0}, 2, 7, 50, 128},
      {"newline gap 200", 0x80056148, {kNewlineGap, 200}, 2, 7, 250, 128},
      {"brightness", 0x80056180, {kBrightness, 40}, 2, 100, 50, 40},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    port::guest_rec w = win(0);
    // The window's x differs from the pen's x of 100, so a new line shows as a return to 7.
    w.set(kMwX, 7);
    w.set(kMwPenX, 100);
    w.set(kMwPenY, 50);
    w.set(kMwBrightness, 128);
    uint32_t a = kScript;
    for (uint32_t b : r.script) poke8(a++, b);
    at(kScript);
    call(r.address, w0());
    EXPECT_EQ(w.get(kMwDrawPtr), kScript + r.length);
    EXPECT_EQ(w.get(kMwReadPtr), kScript) << "a draw handler leaves read_ptr";
    EXPECT_EQ(w.get(kMwPenX), r.pen_x);
    EXPECT_EQ(w.get(kMwPenY), r.pen_y);
    EXPECT_EQ(w.get(kMwBrightness), r.brightness);
  }
}

TEST_F(MojiFlowTest, GeometryMovesAndSizesTheWindow) {
  // The position is two signed 16-bit values, low byte first: F0 FF is -16 and 34 01 is 0x134.
  // Columns and rows are one byte each, which makes seven bytes with the command.
  at(put_script(kScript, {kGeometry, 0xF0, 0xFF, 0x34, 0x01, 20, 4}));
  EXPECT_EQ(call(0x80054798, w0()), 1u);
  port::guest_rec w = win(0);
  EXPECT_EQ(w.get(kMwX), -16);
  EXPECT_EQ(w.get(kMwY), 0x134);
  EXPECT_EQ(w.get(kMwCols), 20u);
  EXPECT_EQ(w.get(kMwRows), 4u);
  EXPECT_EQ(w.get(kMwReadPtr), kScript + 7);
}

TEST_F(MojiFlowTest, SwitchesSetAndClearTheirBitOnly) {
  struct row {
    uint32_t address;
    uint32_t before, after;
  };
  // Setting starts from a word with one other bit on, and clearing starts from all ones, so a
  // handler that touched a neighbouring bit would fail.
  const row rows[] = {
      {0x8005563C, 0x80000000, 0xA0000000},  // silent on
      {0x80055660, 0xFFFFFFFF, 0xDFFFFFFF},  // silent off
      {0x80054B88, 0x80000000, 0x88000000},  // no skip on
      {0x8005531C, 0xFFFFFFFF, 0xF7FFFFFF},  // no skip off
      {0x8005457C, 0x80000000, 0x80000000},  // run-time newline: counts a line
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    win(0).set(kMwFlags, r.before);
    win(0).set(kMwLine, 3);
    at(kScript);
    EXPECT_EQ(call(r.address, w0()), 1u);
    EXPECT_EQ(flags(0), r.after);
    EXPECT_EQ(win(0).get(kMwReadPtr), kScript + 1);
    EXPECT_EQ(win(0).get(kMwLine), r.address == 0x8005457C ? 4u : 3u);
  }
}

}  // namespace

}  // namespace moji_flow_test

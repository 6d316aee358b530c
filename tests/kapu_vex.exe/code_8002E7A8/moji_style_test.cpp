// Window styles: the animated and the one-step frame, the fade, and their
// drawing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_style_test {

using namespace kapu;

namespace {

// Steps the routines that open, close and draw a text window's frame or fade, calling them at
// their guest addresses on window 0 and comparing the window record, the mask bits and the packets
// left in guest memory. An open routine works in calls: it advances the corners or the colour,
// holds read_ptr on the style command until the opening is complete, and from then on the same
// routine closes. The draw routines add the window's position to those corners and link the
// resulting primitives into an ordering-table entry. Two tests run whole frames, to show how the
// yield flag ties these calls to frame time.
constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kFrameOpenAt = 0x8005A874;
constexpr uint32_t kFrameOpenCopyAt = 0x8005B98C;
constexpr uint32_t kFrameSetAt = 0x8005AB78;
constexpr uint32_t kFrameSetCopyAt = 0x8005B85C;
constexpr uint32_t kFadeOpenAt = 0x8005B454;
constexpr uint32_t kFrameDrawAt = 0x8005ACA8;
constexpr uint32_t kFrameDrawAltAt = 0x8005BC90;
constexpr uint32_t kFadeDrawAt = 0x8005B5D8;
constexpr uint32_t kFramePrimsAt = 0x8005BCE4;
constexpr uint32_t kStyleColourSet = 0x8008AF18;
constexpr uint32_t kColourSets = 0x80097F6C;
constexpr uint32_t kEdgeGreys = 0x80097F78;
constexpr uint32_t kCardScreen = 0x80098912;

class MojiStyleTest : public port_test::MojiTest {
 protected:
  // Opening puts cols, rows, flags and the style state back to their starting values, so a test
  // sets the fields it needs after this call, and a loop that calls it starts each pass with an
  // unopened style.
  void on(uint32_t script) {
    open(0, script);
    forget_calls();
  }
  port::guest_rec w() { return win(0); }
  uint32_t step(uint32_t address) { return call(address, window(0)); }
  // The corners go top left, top right, bottom left, bottom right and are relative to the window's
  // position.
  std::vector<int32_t> ys() {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(w().get(corner_y(i)));
    return out;
  }
  std::vector<int32_t> xs() {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(w().get(corner_x(i)));
    return out;
  }
  // Vertex i of a quad: x, y at `first` + stride i.
  std::pair<int32_t, int32_t> vertex(uint32_t p, uint32_t first, uint32_t stride, uint32_t i) {
    // Coordinates are signed 16-bit. The stride is 4 in a quad of one colour and 8 where a colour
    // word stands before each vertex.
    return {peek_s16(p + first + stride * i), peek_s16(p + first + stride * i + 2)};
  }
};

TEST_F(MojiStyleTest, TheAnimatedFrameGrowsOutOfTheCentreLine) {
  for (uint32_t at : {kFrameOpenAt, kFrameOpenCopyAt}) {
    SCOPED_TRACE(testing::Message() << std::hex << at);
    on(put_script(kScript, {kStyle, 1, 4}));
    // A cell is 12 pixels wide and high: 10 cols and margin 4 give x from -4 to 120 + 4 = 124, and
    // 4 rows give a height of 48 with the centre line at 24.
    w().set(kMwCols, 10);
    w().set(kMwRows, 4);
    EXPECT_EQ(step(at), 0u);
    EXPECT_EQ(flags(0) & (kMwYield | kMwNoSkip | kMwStyled), kMwYield | kMwNoSkip | kMwStyled);
    EXPECT_EQ(w().get(kMwStyleState), 1u);
    EXPECT_EQ(xs(), (std::vector<int32_t>{-4, 124, -4, 124}));
    EXPECT_EQ(ys(), (std::vector<int32_t>{24, 24, 24, 24}));
    // Each call moves the top edge up and the bottom edge down by 8, so the two add up to 48.
    // read_ptr has to stay on the command, or the next frame would not run it again.
    for (int32_t y0 : {16, 8, 0}) {
      step(at);
      EXPECT_EQ(w().get(corner_y(0)), y0);
      EXPECT_EQ(w().get(corner_y(2)), 48 - y0);
      EXPECT_EQ(w().get(kMwReadPtr), kScript);
    }
    // Cleared here so that the mask bit checked below can come from the completing call alone.
    poke32(kMask, 0);
    step(at);  // y0 would be -8: the frame completes at the margin
    EXPECT_EQ(xs(), (std::vector<int32_t>{-4, 124, -4, 124}));
    EXPECT_EQ(ys(), (std::vector<int32_t>{-4, -4, 52, 52}));
    EXPECT_EQ(w().get(kMwStyleState), 2u);
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 3);
    EXPECT_EQ(flags(0) & (kMwYield | kMwNoSkip | kMwStyled | kMwStyleOpen),
              kMwYield | kMwStyled | kMwStyleOpen) << "no_skip back as it was";
    EXPECT_TRUE(peek32(kMask) & 0x00200000);
  }
}

TEST_F(MojiStyleTest, TheStyleCommandTakesFiveFramesForRowsFourMarginFour) {
  poke32(kStyleOpenTable + 4 * 1, kFrameOpenAt);
  poke32(kStyleDrawTable + 4 * 1, kFrameDrawAt);
  open(0, put_script(kScript, {kStyle, 1, 4, 1, kWait, 0xFF, 0x7F}));
  // The opening raises no_skip itself, so it has to remember the earlier value: set here, the flag
  // stays on, while in the test above it goes off again.
  w().set(kMwFlags, flags(0) | kMwNoSkip);
  w().set(kMwRows, 4);
  w().set(kMwSpeed, 0);
  uint32_t frames = 0;
  // One frame places the corners, three grow the frame to 16, 8 and 0, and the fifth stops it at
  // the margin. Speed 0 does not shorten this because each step yields. The limit of 20 turns an
  // opening that never completes into a failed count.
  while (w().get(kMwReadPtr) == kScript && frames < 20) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 5u);
  EXPECT_TRUE(flags(0) & kMwNoSkip) << "kept on as it was before the opening";
}

TEST_F(MojiStyleTest, ShortFramesCompleteInOneOrTwoSteps) {
  struct row {
    uint32_t margin;
    uint32_t steps;
  };
  // With no rows the centre line is 0 and the first step reaches -8. That completes margins 0 and
  // 8, so meeting the margin exactly is enough; 9 needs a second step, and 16 is met exactly by
  // it.
  for (const row& r : {row{0, 1}, row{8, 1}, row{9, 2}, row{16, 2}}) {
    SCOPED_TRACE(r.margin);
    on(put_script(kScript, {kStyle, 1, r.margin}));
    w().set(kMwRows, 0);
    step(kFrameOpenAt);
    EXPECT_EQ(ys(), (std::vector<int32_t>{0, 0, 0, 0}));
    uint32_t steps = 0;
    // Style state 1 means still opening; the completing call sets 2.
    while (w().get(kMwStyleState) == 1 && steps < 10) {
      step(kFrameOpenAt);
      ++steps;
    }
    EXPECT_EQ(steps, r.steps);
  }
}

TEST_F(MojiStyleTest, ClosingTheFrameEndsWhenTheBottomEdgePassesTheTop) {
  on(put_script(kScript, {kStyle, 1, 4}));
  w().set(kMwRows, 2);
  for (int i = 0; i < 3; ++i) step(kFrameOpenAt);  // 12, then 4, then the margin: -4 .. 28
  EXPECT_EQ(ys(), (std::vector<int32_t>{-4, -4, 28, 28}));
  struct row {
    int32_t y0, y2;
    bool styled;
  };
  // Both edges move by 8: -4 and 28 become 4 and 20, then 12 and 12. Equal edges still count as
  // open; the next step crosses them, 20 against 4, and that clears both style flags.
  for (const row& r : {row{4, 20, true}, row{12, 12, true}, row{20, 4, false}}) {
    SCOPED_TRACE(r.y0);
    EXPECT_EQ(step(kFrameOpenAt), 0u);
    EXPECT_EQ(w().get(corner_y(0)), r.y0);
    EXPECT_EQ(w().get(corner_y(1)), r.y0);
    EXPECT_EQ(w().get(corner_y(2)), r.y2);
    EXPECT_EQ(w().get(corner_y(3)), r.y2);
    EXPECT_EQ((flags(0) & kMwStyled) != 0, r.styled);
    EXPECT_EQ((flags(0) & kMwStyleOpen) != 0, r.styled);
    EXPECT_TRUE(flags(0) & kMwYield);
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 3) << "closing leaves read_ptr";
  }
}

TEST_F(MojiStyleTest, TheOneStepFrameOpensWithoutYieldingAndClosesInOneCall) {
  for (uint32_t at : {kFrameSetAt, kFrameSetCopyAt}) {
    SCOPED_TRACE(testing::Message() << std::hex << at);
    on(put_script(kScript, {kStyle, 1, 6}));
    w().set(kMwCols, 5);
    w().set(kMwRows, 2);
    EXPECT_EQ(step(at), 0u);
    // Opening leaves yield clear, so the interpreter can go on to the next command in the same
    // frame. The second call finds the frame open, closes it and does yield.
    EXPECT_EQ(flags(0) & (kMwYield | kMwStyled | kMwStyleOpen), kMwStyled | kMwStyleOpen);
    EXPECT_EQ(xs(), (std::vector<int32_t>{-6, 66, -6, 66}));
    EXPECT_EQ(ys(), (std::vector<int32_t>{-6, -6, 30, 30}));
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 3);
    EXPECT_EQ(w().get(kMwStyleState), 2u);
    step(at);
    EXPECT_EQ(flags(0) & (kMwYield | kMwStyled | kMwStyleOpen), kMwYield);
  }
  // At speed 0 the text after the style command follows in the same frame.
  poke32(kStyleOpenTable + 4 * 2, kFrameSetAt);
  open(0, put_script(kScript, {kStyle, 2, 6, 1, kWait, 0xFF, 0x7F}));
  w().set(kMwSpeed, 0);
  frame();
  // The style command's three bytes and the one glyph are passed in a single frame; the wait
  // behind them then holds read_ptr.
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 4);
}

TEST_F(MojiStyleTest, TheFadeTakesSixteenCallsEachWay) {
  on(put_script(kScript, {kStyle, 3, 0}));
  // This first call only spreads the corners over 320 by 240; the sixteen counted calls come after
  // it.
  step(kFadeOpenAt);
  EXPECT_EQ(xs(), (std::vector<int32_t>{0, 320, 0, 320}));
  EXPECT_EQ(ys(), (std::vector<int32_t>{0, 0, 240, 240}));
  // Each call adds 8 to all three components, so the sixteenth reaches 128, and only that one
  // moves read_ptr past the command.
  for (uint32_t i = 1; i <= 16; ++i) {
    step(kFadeOpenAt);
    for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(w().get(kMwFadeRgb.nth(c, 1)), 8 * i);
    EXPECT_EQ(w().get(kMwReadPtr), kScript + (i == 16 ? 3 : 0)) << i;
  }
  EXPECT_EQ(w().get(kMwStyleState), 2u);
  EXPECT_TRUE(flags(0) & kMwStyleOpen);
  // The flag is checked before the step, so the window must stay styled until the call that takes
  // the colour from 8 to 0.
  for (uint32_t i = 1; i <= 16; ++i) {
    EXPECT_TRUE(flags(0) & kMwStyled) << i;
    step(kFadeOpenAt);
    EXPECT_EQ(w().get(kMwFadeRgb), 128 - 8 * i);
  }
  EXPECT_EQ(flags(0) & (kMwStyled | kMwStyleOpen), 0u);
}

TEST_F(MojiStyleTest, FramePrimsTakeAndColourSixPrimitives) {
  put_script(kColourSets + 6 * 1, {10, 20, 30, 40, 50, 60});  // set 1 (two sets lie before the greys)
  for (uint32_t i = 0; i < 16; ++i) poke8(kEdgeGreys + i, 100 + i);
  on(kScript);
  call(kFramePrimsAt, window(0), 1);
  // Two fills of 24 bytes and four edges of 36 make 48 + 144 = 192, taken from the area in that
  // order.
  EXPECT_EQ(prim_bytes(), 192u);
  uint32_t fill0 = w().get(kMwFillPrim.nth(0, 4)), fill1 = w().get(kMwFillPrim.nth(1, 4));
  EXPECT_EQ(fill0, kPrimArea);
  EXPECT_EQ(fill1, kPrimArea + 24);
  // The set's first three bytes colour fill 0 and the last three fill 1. 10, 20, 30 are 0x0A,
  // 0x14, 0x1E, lowest byte first, below the packet's code byte.
  EXPECT_EQ(peek32(fill0 + 4), 0x2A1E140Au);
  EXPECT_EQ(peek32(fill1 + 4), 0x2A3C3228u);
  EXPECT_EQ(peek8(fill0 + 3), 5u);
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t p = w().get(kMwEdgePrim.nth(k, 4));
    EXPECT_EQ(p, kPrimArea + 48 + 36 * k);
    EXPECT_EQ(peek8(p + 3), 8u);
    EXPECT_EQ(peek8(p + 7), 0x38u);
    for (uint32_t j = 0; j < 4; ++j) {
      // One grey per vertex goes to red, green and blue alike: edge 2, vertex 3 takes byte 4 * 2 +
      // 3 = 11, which holds 111.
      uint32_t g = 100 + 4 * k + j;
      EXPECT_EQ(peek8(p + 4 + 8 * j), g);
      EXPECT_EQ(peek8(p + 5 + 8 * j), g);
      EXPECT_EQ(peek8(p + 6 + 8 * j), g);
    }
  }
}

TEST_F(MojiStyleTest, TheFrameIsDrawnFillsFirstThenEdgesBehindTheText) {
  // The style number finds its colour set through this byte table: style 5 uses set 1.
  poke8(kStyleColourSet + 5, 1);
  put_script(kColourSets + 6 * 1, {1, 2, 3, 4, 5, 6});
  on(kScript);
  port::guest_rec r = w();
  r.set(kMwStyle, 5);
  r.set(kMwX, 100);
  r.set(kMwY, 50);
  r.set(kMwCols, 3);
  r.set(kMwMarginX, 4);
  // The right corners start at 0, and the draw call has to replace them with 12 * 3 + 4 = 40.
  const int32_t corners[4][2] = {{-4, -4}, {0, -4}, {-4, 20}, {0, 20}};
  for (uint32_t i = 0; i < 4; ++i) {
    r.set(corner_x(i), uint32_t(corners[i][0]));
    r.set(corner_y(i), uint32_t(corners[i][1]));
  }
  call(kFrameDrawAt, window(0));
  EXPECT_EQ(prim_bytes(), 216u);
  EXPECT_EQ(xs(), (std::vector<int32_t>{-4, 40, -4, 40})) << "the right edge follows cols";

  // Packets are linked at the front of the entry, so the list, which is the drawing order, runs
  // against the order of linking and the edges appear from 3 down to 0. A mode packet must stand
  // directly before the fill it is meant for.
  std::vector<uint32_t> e3 = ot_packets(3);
  ASSERT_EQ(e3.size(), 8u);
  uint32_t fill0 = r.get(kMwFillPrim.nth(0, 4)), fill1 = r.get(kMwFillPrim.nth(1, 4));
  EXPECT_EQ(packet_word(e3[0], 1), mode_word(95)) << "screen minus colour first";
  EXPECT_EQ(e3[1], fill1);
  EXPECT_EQ(packet_word(e3[2], 1), mode_word(31));
  EXPECT_EQ(e3[3], fill0);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(e3[4 + k], r.get(kMwEdgePrim.nth(3 - k, 4)));
  EXPECT_EQ(peek32(fill0 + 4), 0x2A030201u);
  EXPECT_EQ(peek32(fill1 + 4), 0x2A060504u);

  // Screen corners: (96, 46), (140, 46), (96, 70), (140, 70).
  using v = std::pair<int32_t, int32_t>;
  const v fill[4] = {{96, 46}, {140, 46}, {96, 70}, {140, 70}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(vertex(fill0, 8, 4, i), fill[i]);
    EXPECT_EQ(vertex(fill1, 8, 4, i), fill[i]);
  }
  // Each edge fills the one-pixel gap between the fill's outline and the same outline grown by 1.
  // The slanted ends let neighbouring edges meet at the corners.
  const v edges[4][4] = {
      {{95, 45}, {141, 45}, {96, 46}, {140, 46}},  // top
      {{96, 70}, {140, 70}, {95, 71}, {141, 71}},  // bottom
      {{95, 45}, {96, 46}, {95, 71}, {96, 70}},    // left
      {{140, 46}, {141, 45}, {140, 70}, {141, 71}},  // right
  };
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t j = 0; j < 4; ++j)
      EXPECT_EQ(vertex(r.get(kMwEdgePrim.nth(k, 4)), 8, 8, j), edges[k][j]) << k << " " << j;
}

TEST_F(MojiStyleTest, TheAlternateFrameTakesStyle0Or4sColoursAndLeavesStyle7) {
  put_script(kStyleColourSet, {0, 0, 0, 0, 1});  // style 0: set 0, style 4: set 1
  put_script(kColourSets, {1, 1, 1, 0, 0, 0, 2, 2, 2, 0, 0, 0});
  struct row {
    uint32_t screen;
    uint32_t red;
  };
  // Screen value 1 selects style 0's set, red 1, and 0 selects style 4's, red 2. The window's own
  // style 3 maps to set 0, so the second row is the one that proves its colours are not used.
  for (const row& x : {row{1, 1}, row{0, 2}}) {
    SCOPED_TRACE(x.screen);
    poke16(kCardScreen, x.screen);
    on(kScript);
    w().set(kMwStyle, 3);
    call(kFrameDrawAltAt, window(0));
    EXPECT_EQ(peek8(w().get(kMwFillPrim) + 4), x.red);
    EXPECT_EQ(w().get(kMwStyle), 7u);
  }
}

TEST_F(MojiStyleTest, TheFadeIsDrawnAsOneQuadBetweenTwoModes) {
  on(kScript);
  w().set(kMwOtSlot, 6);
  for (uint32_t c = 0; c < 3; ++c) w().set(kMwFadeRgb.nth(c, 1), 0x40);
  const int32_t corners[4][2] = {{0, 0}, {320, 0}, {0, 240}, {320, 240}};
  for (uint32_t i = 0; i < 4; ++i) {
    w().set(corner_x(i), uint32_t(corners[i][0]));
    w().set(corner_y(i), uint32_t(corners[i][1]));
  }
  call(kFadeDrawAt, window(0));
  // One 24-byte quad between two 12-byte modes. Mode 31 comes after the quad, so what is drawn
  // later does not inherit the fade's mode 95.
  EXPECT_EQ(prim_bytes(), 48u);
  std::vector<uint32_t> e6 = ot_packets(6);
  ASSERT_EQ(e6.size(), 3u);
  EXPECT_EQ(packet_word(e6[0], 1), mode_word(95));
  EXPECT_EQ(e6[1], kPrimArea);
  EXPECT_EQ(packet_len(e6[1]), 5u);
  EXPECT_EQ(packet_word(e6[1], 1), 0x2A404040u);
  EXPECT_EQ(packet_word(e6[2], 1), mode_word(31));
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(vertex(kPrimArea, 8, 4, i), (std::pair<int32_t, int32_t>{corners[i][0], corners[i][1]}));
}

}  // namespace

}  // namespace moji_style_test

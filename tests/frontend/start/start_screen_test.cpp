// The start screen drawn on a recording canvas: shapes and texts read back
// from the calls, against the layout's coordinates and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "port/frontend/start_font.h"
#include "port/frontend/start_screen.h"
#include "tests/frontend/start/recording_canvas.h"

namespace start_test {
namespace start_screen_test {

namespace {

constexpr start_rgba kAmber{255, 196, 64, 255}, kFrameBlue{92, 132, 184, 255},
    kPanelNavy{7, 24, 52, 255}, kPale{188, 211, 242, 255}, kWhite{255, 255, 255, 255},
    kDarkNavy{18, 48, 92, 255}, kSelection{35, 91, 166, 255};

const char* const kTitles[16] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot",
                                 "Golf", "Hotel", "India", "Juliet", "Kilo", "Lima",
                                 "Mike", "November", "Oscar", "Papa"};

// The value initialisation leaves touch_overlay and dual_screen null, which is what makes those
// two rows disappear from the page.
start_screen_snapshot main_page(int selection) {
  start_screen_snapshot s{};
  s.page = 0;
  s.selection = selection;
  s.fps = "Off";
  s.display = "Fit";
  s.smooth = "On";
  return s;
}

// mod_count keeps the full number even above 16, while only 16 entries are filled, so a count of
// 20 tests the limit on drawn rows. Rows with an odd index are on.
start_screen_snapshot mods_page(int mods, int selection) {
  start_screen_snapshot s{};
  s.page = 1;
  s.selection = selection;
  s.mod_count = mods;
  for (int i = 0; i < std::min(mods, 16); ++i) s.mods[i] = {kTitles[i], i % 2 ? "On" : "Off", i % 2};
  return s;
}

struct drawn {
  recording_canvas canvas;
  std::vector<text_run> texts;
};

drawn draw(const start_screen_snapshot& s) {
  drawn d;
  start_screen_draw_on(d.canvas, s);
  d.texts = read_texts(d.canvas);
  return d;
}

// The search uses the position as well as the text, because the same word can be drawn in several
// places. If nothing matches, the ASSERT leaves only this helper and the calling test goes on.
void expect_text(const drawn& d, const char* text, bool bold, float size, float x, float y,
                 start_rgba colour) {
  SCOPED_TRACE(text);
  const text_run* r = nullptr;
  for (const text_run& run : d.texts)
    if (run.text == text && near(run.x, x) && near(run.y, y)) r = &run;
  ASSERT_NE(r, nullptr) << "not drawn at (" << x << ", " << y << ")";
  EXPECT_EQ(r->bold, bold);
  EXPECT_NEAR(r->size, size, 0.01);
  EXPECT_NEAR(r->x, x, 0.01);
  EXPECT_NEAR(r->y, y, 0.01);
  EXPECT_TRUE(r->colour == colour);
}

// Pills ending at the panel's right edge (x 1476): their outer shape's
// first band ends 17 units before it.
int panel_pills(const drawn& d) {
  // Each pill counts once: its second band has height 0, the corner rows are 1 high, and the inner
  // shape is 31 high.
  int n = 0;
  for (const fill_call& f : d.canvas.fills)
    if (near(f.r.h, 34) && near(f.r.x + f.r.w, 1476 - 17) && (f.c == kAmber || f.c == kFrameBlue)) ++n;
  return n;
}

TEST(StartScreenDraw, ModRowsShareTheListHeight) {
  // Sixteen rows of 29.25 and twelve of 39 both fill 468 units. Three mods keep the height 39
  // instead of stretching, and of twenty mods only sixteen rows are drawn.
  struct {
    int mods, selection;
    float row;
    int rows_drawn;
  } cases[] = {
      {16, 16, 29.25f, 16}, {16, 1, 29.25f, 16}, {12, 5, 39, 12}, {3, 3, 39, 3}, {20, 16, 29.25f, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mods);
    const drawn d = draw(mods_page(c.mods, c.selection));
    EXPECT_EQ(panel_pills(d), c.rows_drawn);
    // Selection 0 is the start button, so row k is selection k + 1. With 16 mods and selection 16,
    // k is 15, top is 678.75 and the highlight's radius is 26.25 / 2 = 13.125.
    const int k = c.selection - 1;
    const float top = 240 + k * c.row;
    // The radius 14 is limited to half the height when rows are low.
    EXPECT_TRUE(has_round_rect(d.canvas, 800, top, 688, c.row - 3, std::min(14.0f, (c.row - 3) / 2),
                               {35, 91, 166, 170}))
        << "highlight of row " << k;
    expect_text(d, kTitles[k], false, 22, 848, top + c.row - 12, kWhite);
    // The selected row's pill: amber, centred on top + m/2 - 2.
    const float pill_w = text_width(k % 2 ? "On" : "Off", true, 20) + 34;
    // The pill is 34 high, so its top lies 17 above its centre: for 12 mods and selection 5, top
    // is 396 and the pill starts at 396.5.
    EXPECT_TRUE(has_round_rect(d.canvas, 1476 - pill_w, top + c.row / 2 - 2 - 17, pill_w, 34, 17, kAmber));
  }
}

TEST(StartScreenDraw, WithoutModsBackFollowsStart) {
  // With no mod rows in between, selection 1 is already the Back button.
  const drawn d = draw(mods_page(0, 1));
  EXPECT_EQ(panel_pills(d), 0);
  EXPECT_TRUE(has_round_rect(d.canvas, 812, 720, 664, 52, 20, kAmber));
  // A framed shape is two rounded rectangles, the inner one inset by 1.5 on each side: 812 becomes
  // 813.5, 664 becomes 661, 52 becomes 49 and the radius 20 becomes 18.5.
  EXPECT_TRUE(has_round_rect(d.canvas, 813.5f, 721.5f, 661, 49, 18.5f, kSelection));
  EXPECT_TRUE(has_round_rect(d.canvas, 812, 168, 664, 58, 20, kFrameBlue)) << "start not selected";
  expect_text(d, "Back", true, 25, 848, 755, kWhite);
  expect_text(d, "Start modded run", true, 28, 848, 206, kWhite);

  // Moving the selection to the start button must swap the colours of both frames and leave their
  // places alone.
  const drawn on_start = draw(mods_page(0, 0));
  EXPECT_TRUE(has_round_rect(on_start.canvas, 812, 168, 664, 58, 20, kAmber));
  EXPECT_TRUE(has_round_rect(on_start.canvas, 813.5f, 169.5f, 661, 55, 18.5f, kSelection));
  EXPECT_TRUE(has_round_rect(on_start.canvas, 812, 720, 664, 52, 20, kFrameBlue));
  EXPECT_TRUE(has_round_rect(on_start.canvas, 813.5f, 721.5f, 661, 49, 18.5f, kDarkNavy));
}

TEST(StartScreenDraw, MainPageSkipsRowsWithoutAValue) {
  // Selections 0 and 1 are the two play buttons, 2 is the disc button, and 3 to 5 are the three
  // settings rows that have a value.
  for (int selection = 0; selection < 6; ++selection) {
    SCOPED_TRACE(selection);
    const drawn d = draw(main_page(selection));
    EXPECT_EQ(find_text(d.texts, "Touch overlay"), nullptr);
    EXPECT_EQ(find_text(d.texts, "Dual screen"), nullptr);
    const struct {
      const char* label;
      const char* value;
      float baseline;
    } rows[] = {{"FPS counter", "Off", 462}, {"Display", "Fit", 514}, {"Smooth graphics", "On", 566}};
    // Rows are 52 units apart and close up over missing ones, so "FPS counter" takes the first
    // baseline, 462, when "Touch overlay" is absent.
    for (int k = 0; k < 3; ++k) {
      const auto& row = rows[k];
      expect_text(d, row.label, false, 26, 848, row.baseline, kWhite);
      EXPECT_EQ(count_fills(d.canvas, 812, row.baseline + 16, 664, 1.5f, {92, 132, 184, 150}), 1);
      const bool selected = selection == 3 + k;
      // Comparing with selected also proves that the other rows carry no highlight. It starts 34
      // above the baseline, so the row at 462 is lit from 428.
      EXPECT_EQ(has_round_rect(d.canvas, 800, row.baseline - 34, 688, 50, 16, {35, 91, 166, 150}),
                selected);
      const float w = text_width(row.value, true, 20) + 34;
      EXPECT_TRUE(has_round_rect(d.canvas, 1476 - w, row.baseline - 9 - 17, w, 34, 17,
                                 selected ? kAmber : kFrameBlue));
      // Never in the on colours.
      EXPECT_TRUE(has_round_rect(d.canvas, 1476 - w + 1.5f, row.baseline - 9 - 15.5f, w - 3, 31, 15.5f,
                                 {24, 58, 104, 255}));
    }
    // These three compare against the selection in both directions too, so a second lit button
    // would fail as surely as a missing one.
    EXPECT_EQ(has_round_rect(d.canvas, 812, 188, 664, 76, 22, kAmber), selection == 0);
    EXPECT_EQ(has_round_rect(d.canvas, 812, 282, 664, 76, 22, kAmber), selection == 1);
    EXPECT_EQ(has_round_rect(d.canvas, 108, 682, 228, 48, 24, {255, 226, 140, 255}), selection == 2);
  }
  // With all five values present the last row is selection 3 + 4 = 7, on baseline 462 + 4 * 52 =
  // 670.
  start_screen_snapshot all = main_page(7);
  all.touch_overlay = "On";
  all.dual_screen = "Off";
  const drawn d = draw(all);
  expect_text(d, "Touch overlay", false, 26, 848, 462, kWhite);
  expect_text(d, "Dual screen", false, 26, 848, 670, kWhite);
  EXPECT_TRUE(has_round_rect(d.canvas, 800, 670 - 34, 688, 50, 16, {35, 91, 166, 150}));
}

TEST(StartScreenDraw, DiscButtonIsHighlightedOnlyOnTheMainPage) {
  struct {
    start_screen_snapshot s;
    bool highlighted;
  } cases[] = {{main_page(2), true}, {main_page(1), false}, {mods_page(12, 2), false}};
  // On the mods page selection 2 is the second mod, so the disc button has to look at the page as
  // well as the selection.
  for (const auto& c : cases) {
    const drawn d = draw(c.s);
    const char* label = "Select disc files";
    // The label is centred in the button, whose middle is 108 + 228 / 2 = 222.
    const float x = 222 - text_width(label, true, 21) / 2;
    if (c.highlighted) {
      EXPECT_TRUE(has_round_rect(d.canvas, 108, 682, 228, 48, 24, {255, 226, 140, 255}));
      EXPECT_TRUE(has_round_rect(d.canvas, 109.5f, 683.5f, 225, 45, 22.5f, kAmber));
      expect_text(d, label, true, 21, x, 714, {20, 34, 64, 255});
    } else {
      EXPECT_TRUE(has_round_rect(d.canvas, 108, 682, 228, 48, 24, kAmber));
      EXPECT_TRUE(has_round_rect(d.canvas, 109.5f, 683.5f, 225, 45, 22.5f, kDarkNavy));
      expect_text(d, label, true, 21, x, 714, kWhite);
    }
  }
}

TEST(StartScreenDraw, PillWidthFollowsItsLabel) {
  struct {
    const char* label;
    bool selected, on;
    start_rgba outer, inner, text;
  } cases[] = {
      {nullptr, false, false, kFrameBlue, {24, 58, 104, 255}, {}},
      {"2x", true, true, kAmber, {20, 92, 70, 255}, {174, 255, 205, 255}},
      {"Integer", false, false, kFrameBlue, {24, 58, 104, 255}, {226, 238, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label ? c.label : "(none)");
    recording_canvas canvas;
    draw_pill(canvas, 500, 100, c.label, c.selected, c.on);
    // The label gets 17 units on each side, the pill's radius; without a label the pill shrinks to
    // a circle 34 wide.
    const float w = c.label ? text_width(c.label, true, 20) + 34 : 34;
    // The position passed to draw_pill is the right edge and the vertical centre: 500 and 100 give
    // a shape that ends at x 500 and starts at y 100 - 17 = 83.
    EXPECT_TRUE(has_round_rect(canvas, 500 - w, 83, w, 34, 17, c.outer));
    EXPECT_TRUE(has_round_rect(canvas, 500 - w + 1.5f, 84.5f, w - 3, 31, 15.5f, c.inner));
    const auto texts = read_texts(canvas);
    if (!c.label) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.label);
    // The text is centred on the pill's middle, and its baseline lies 7 below the centre line.
    EXPECT_NEAR(texts[0].x, 500 - w / 2 - text_width(c.label, true, 20) / 2, 0.01);
    EXPECT_NEAR(texts[0].y, 107, 0.01);
    EXPECT_TRUE(texts[0].colour == c.text);
  }
}

// While the disc is being readied its note stands in the card's line, the
// badge and the pill say to wait.
TEST(StartScreenDraw, DiscStatusShowsInBadgeCardAndPill) {
  // A note changes the words only: the dot and the pill's inner colour stay those of a disc that
  // is not ready.
  struct {
    int ready;
    const char* note;
    const char* badge;
    const char* card;
    const char* pill;
    start_rgba dot, pill_inner;
  } cases[] = {
      {1, nullptr, "DISC READY", "BIN/CUE \xE2\x80\xA2 Ready to play", "READY", {104, 230, 151, 255},
       {20, 92, 70, 255}},
      {0, nullptr, "DISC MISSING", "BIN/CUE \xE2\x80\xA2 Select your files", "MISSING",
       {255, 112, 96, 255}, {24, 58, 104, 255}},
      {0, "Preparing the disc...", "DISC PREPARING", "BIN/CUE \xE2\x80\xA2 Preparing the disc...",
       "WAIT", {255, 112, 96, 255}, {24, 58, 104, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badge);
    start_screen_snapshot s = main_page(0);
    s.disc_ready = c.ready;
    s.disc_note = c.note;
    const drawn d = draw(s);
    expect_text(d, c.badge, true, 21, 1334, 63, kWhite);
    expect_text(d, c.card, false, 22, 108, 664, kPale);
    EXPECT_TRUE(has_round_rect(d.canvas, 1280, 30, 268, 50, 25, kFrameBlue));
    EXPECT_TRUE(has_round_rect(d.canvas, 1281.5f, 31.5f, 265, 47, 23.5f, kPanelNavy));
    // The dot: its middle row spans 16 units around (1312, 55).
    EXPECT_EQ(count_fills(d.canvas, 1304, 55, 16, 1, c.dot), 1);
    const float w = text_width(c.pill, true, 20) + 34;
    // The pill's right edge is 638 and its centre 567 + 17 = 584, which puts the label's baseline
    // at 591.
    EXPECT_TRUE(has_round_rect(d.canvas, 638 - w, 567, w, 34, 17, kFrameBlue)) << "never selected";
    EXPECT_TRUE(has_round_rect(d.canvas, 638 - w + 1.5f, 568.5f, w - 3, 31, 15.5f, c.pill_inner));
    // find_text compares whole runs, so the badge's "DISC READY" cannot be taken for the pill's
    // "READY".
    const text_run* pill = find_text(d.texts, c.pill);
    ASSERT_NE(pill, nullptr);
    EXPECT_NEAR(pill->y, 591, 0.01);
  }
}

TEST(StartScreenDraw, TitleAndCardTexts) {
  const drawn d = draw(main_page(0));
  expect_text(d, "v27", true, 22, 54, 58, kAmber);
  // The platform the program runs on (these tests run on Linux).
  expect_text(d, "LINUX RECOMPILATION", true, 20, 76, 154, kAmber);
  expect_text(d, "BOLTO", true, 82, 72, 232, kWhite);
  expect_text(d, "SKYRIFT RECOMP", true, 60, 72, 318, kWhite);
  expect_text(d, "Your dig begins on Linux.", false, 31, 76, 392, kWhite);
  expect_text(d, "Bring your own copy of the game", false, 25, 76, 436, kPale);
  expect_text(d, "and play on Linux.", false, 25, 76, 470, kPale);
  expect_text(d, "GAME DISC", true, 19, 108, 582, kAmber);
  expect_text(d, "Bolto Skyrift (USA)", true, 32, 108, 628, kWhite);
  expect_text(d, "PLAY", true, 20, 812, 166, kAmber);
  expect_text(d, "SETTINGS", true, 20, 812, 412, kAmber);
  expect_text(d, "Vanilla", true, 34, 848, 238, kWhite);
  expect_text(d, "Mods", true, 34, 848, 332, kWhite);
  // The captions on the right are aligned by their end at x 1440, so their start depends on the
  // measured width.
  expect_text(d, "Original game", false, 23, 1440 - text_width("Original game", false, 23), 236, kPale);
  expect_text(d, "Modded run", false, 23, 1440 - text_width("Modded run", false, 23), 330, kPale);
  EXPECT_TRUE(has_round_rect(d.canvas, 760, 112, 768, 680, 34, kFrameBlue));
  EXPECT_TRUE(has_round_rect(d.canvas, 72, 532, 612, 222, 28, kFrameBlue));
  EXPECT_EQ(count_fills(d.canvas, 76, 338, 150, 7, kAmber), 1);
  // Letter spacing: the pen moves 1.6 units more after each glyph.
  const text_run* spaced = find_text(d.texts, "LINUX RECOMPILATION");
  // The run is still read as one text because the extra spacing is too small to round to a space.
  ASSERT_NE(spaced, nullptr);
  const copy_call* first = nullptr;
  const copy_call* second = nullptr;
  for (const copy_call& k : d.canvas.copies)
    if (near(k.dst.y - float(kFontBold['L' - 32].y_offset) * 20 / 56, 154) && k.c == kAmber &&
        k.src.x == kFontBold['L' - 32].x && k.src.y == kFontBold['L' - 32].y) {
      if (!first) first = &k;
    }
  ASSERT_NE(first, nullptr);
  second = first + 1;
  const float scale = 20.0f / 56;
  // A copy is placed at the pen plus the glyph's scaled x_offset; taking that off again gives the
  // pen itself.
  const float pen2 = second->dst.x - float(kFontBold['I' - 32].x_offset) * scale;
  EXPECT_NEAR(pen2, 76 + kFontBold['L' - 32].advance * scale + 1.6f, 0.01);
}

TEST(StartScreenDraw, HintBarWordsFollowThePage) {
  // The confirm and sideways words change with the page while their places stay fixed, and the
  // Back hint appears on the mods page only.
  struct {
    start_screen_snapshot s;
    const char* confirm;
    const char* sideways;
    bool back;
  } cases[] = {{main_page(0), "Select", "Change setting", false}, {mods_page(12, 0), "Change", "Change mod", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confirm);
    const drawn d = draw(c.s);
    EXPECT_EQ(count_fills(d.canvas, 0, 828, 1600, 72, {3, 13, 34, 255}), 1);
    EXPECT_EQ(count_fills(d.canvas, 0, 828, 1600, 2, kAmber), 1);
    expect_text(d, "D-pad", true, 21, 72, 874, kWhite);
    expect_text(d, "Navigate", false, 21, 150, 874, kPale);
    expect_text(d, "Cross", true, 21, 330, 874, kWhite);
    expect_text(d, c.confirm, false, 21, 410, 874, kPale);
    expect_text(d, "Left / Right", true, 21, 560, 874, kWhite);
    expect_text(d, c.sideways, false, 21, 710, 874, kPale);
    // Both spaces in this text are recovered from the pen gap, which stays under read_texts' limit
    // of three. The hint is aligned by its end at x 1528.
    const text_run* back = find_text(d.texts, "Triangle  Back");
    EXPECT_EQ(back != nullptr, c.back);
    if (back) { EXPECT_NEAR(back->x, 1528 - text_width("Triangle  Back", false, 21), 0.01); }
  }
}

TEST(StartScreenDraw, BulletDrawsItsGlyphAndOtherBytesDrawSpaces) {
  // At size 56 the scale is 1, so the glyph tables' advances and offsets can be compared with the
  // canvas positions directly.
  recording_canvas canvas;
  // "A•B", then "A" + a lone non-ASCII byte + "B", then "é" (two bytes).
  draw_text(canvas, "A\xE2\x80\xA2" "B", 0, 100, false, 56, kWhite, 0);
  ASSERT_EQ(canvas.copies.size(), 3u);
  const font_glyph& bullet = kFontRegular[95];
  EXPECT_EQ(canvas.copies[1].src.x, bullet.x);
  EXPECT_EQ(canvas.copies[1].src.y, bullet.y);
  EXPECT_NEAR(canvas.copies[1].dst.x, kFontRegular['A' - 32].advance + bullet.x_offset, 0.01);

  recording_canvas other;
  // The literal is split before the B because B is a hex digit and would otherwise be read as part
  // of the escape.
  draw_text(other, "A\xC3\xA9" "B", 0, 100, false, 56, kWhite, 0);
  ASSERT_EQ(other.copies.size(), 2u) << "the two bytes draw as spaces";
  const float pen_b = kFontRegular['A' - 32].advance + 2 * kFontRegular[0].advance;
  EXPECT_NEAR(other.copies[1].dst.x, pen_b + kFontRegular['B' - 32].x_offset, 0.01);
  EXPECT_NEAR(text_width("A\xC3\xA9" "B", false, 56), pen_b + kFontRegular['B' - 32].advance, 0.01);
  // A bullet cut short is three bytes of other characters.
  const char* cut = "\xE2\x80";
  // Each call moves the pointer on by one byte and gives glyph 0, the space. After two calls it
  // must stand on the terminator, not beyond it.
  EXPECT_EQ(start_font_glyph_index(&cut), 0);
  EXPECT_EQ(start_font_glyph_index(&cut), 0);
  EXPECT_EQ(*cut, '\0');

  recording_canvas none;
  // Null text is allowed: it draws nothing and has width 0.
  draw_text(none, nullptr, 0, 0, true, 20, kWhite, 0);
  EXPECT_EQ(none.copies.size(), 0u);
  EXPECT_EQ(text_width(nullptr, true, 20), 0);
}

TEST(StartScreenDraw, RoundRectLimitsTheRadiusAndDrawsCornerDiscs) {
  struct {
    // The last column is the radius after the limit of half the shorter side: 30 on a 100x20 shape
    // becomes 10, 17 on a 12x40 shape becomes 6, and 4.5 on a 50x50 shape stays.
    float w, h, radius, r;
  } cases[] = {{100, 20, 30, 10}, {12, 40, 17, 6}, {100, 34, 17, 17}, {50, 50, 4.5f, 4.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    recording_canvas canvas;
    draw_round_rect(canvas, 10, 20, c.w, c.h, c.radius, kAmber);
    const int rows = int(std::floor(c.r));
    // The two bands are followed by four discs of 2 * rows + 1 fills each: radius 10 gives 2 + 4 *
    // 21 = 86, radius 4.5 gives 2 + 4 * 9 = 38.
    ASSERT_EQ(canvas.fills.size(), size_t(2 + 4 * (2 * rows + 1)));
    EXPECT_TRUE(has_round_rect(canvas, 10, 20, c.w, c.h, c.r, kAmber));
    // The top-left disc's rows, from -floor(r) down.
    for (int k = -rows; k <= rows; ++k) {
      const fill_call& f = canvas.fills[size_t(2 + k + rows)];
      // Half the width of the disc at k rows from its centre: with radius 10, row 6 gives 8, so a
      // fill 16 wide. Row 10 gives 0 and is still recorded.
      const float s = std::sqrt(c.r * c.r - float(k * k));
      EXPECT_NEAR(f.r.x, 10 + c.r - s, 0.01);
      EXPECT_NEAR(f.r.y, 20 + c.r + k, 0.01);
      EXPECT_NEAR(f.r.w, 2 * s, 0.01);
      EXPECT_NEAR(f.r.h, 1, 0.01);
    }
    // The bottom-right disc's middle row.
    const fill_call& middle = canvas.fills[size_t(2 + 3 * (2 * rows + 1) + rows)];
    EXPECT_NEAR(middle.r.x, 10 + c.w - 2 * c.r, 0.01);
    EXPECT_NEAR(middle.r.y, 20 + c.h - c.r, 0.01);
  }
}

TEST(StartScreenDraw, SkyGroundAndStarsFollowTheirFormulas) {
  const drawn d = draw(main_page(0));
  EXPECT_EQ(d.canvas.steps.front(), "begin 1600x900");
  EXPECT_EQ(d.canvas.steps[1], "blend on");
  EXPECT_EQ(d.canvas.steps.back(), "blend off");
  const auto& f = d.canvas.fills;
  // The background comes first: 160 sky columns of width 10 cover 1600, then 45 ground bands of
  // height 10 run from 450 to 900. The stars start at fill 205.
  ASSERT_GT(f.size(), 205u);
  EXPECT_TRUE(near(f[0].r.x, 0) && near(f[0].r.w, 10) && near(f[0].r.h, 900));
  EXPECT_TRUE(f[0].c == (start_rgba{18, 82, 168, 255}));
  EXPECT_TRUE(near(f[159].r.x, 1590));
  EXPECT_TRUE(f[159].c == (start_rgba{5, 48, 104, 255}));
  // For red, 18 - 13 * 79 / 159 is about 11.54 and becomes 11, where rounding would give 12.
  EXPECT_TRUE(f[79].c == (start_rgba{11, 65, 136, 255})) << "t = 79/159, truncated";
  EXPECT_TRUE(near(f[160].r.y, 450) && near(f[160].r.h, 10) && f[160].c.a == 0);
  // The ground bands deepen downwards by alpha: the first is fully transparent, the eleventh has
  // 40 and the last, at y 890, has 170.
  EXPECT_TRUE(near(f[204].r.y, 890) && f[204].c.a == 170);
  EXPECT_EQ(f[170].c.a, 40);

  // The stars: a linear congruential generator from 0x4D4C4C21.
  uint32_t seed = 0x4D4C4C21;
  size_t at = 205;
  for (int j = 0; j < 12; ++j) {
    SCOPED_TRACE(j);
    // Each star takes two steps of the generator, the first for x and the second for y, and the
    // second is the seed of the next star. The unsigned 32-bit wrap is part of the sequence.
    const uint32_t a = seed * 1664525u + 1013904223u, b = a * 1664525u + 1013904223u;
    seed = b;
    const float x = float((a >> 8) % 1600), y = float((b >> 8) % 760);
    const float radius = j % 11 == 0 ? 2.4f : 1.3f;
    // A disc has floor(radius) rows on each side of its middle, so stars 0 and 11 take 5 fills and
    // the others 3.
    const int rows = j % 11 == 0 ? 2 : 1;
    // The remainder keeps alpha between 90 and 239, so it fits a byte: star 5 has 185 % 150 + 90 =
    // 125.
    const uint8_t alpha = uint8_t(37 * j % 150 + 90);
    // Star 0 fills 205 to 209 with its middle at 207, so star 1 starts at 210; a wrong row count
    // would shift every later star.
    const fill_call& middle = f[at + size_t(rows)];
    EXPECT_NEAR(middle.r.x, x - radius, 0.01);
    EXPECT_NEAR(middle.r.y, y, 0.01);
    EXPECT_NEAR(middle.r.w, 2 * radius, 0.01);
    EXPECT_TRUE(middle.c == (start_rgba{235, 244, 255, alpha}));
    at += size_t(2 * rows + 1);
  }
}

TEST(StartScreenDraw, ShapesStayWhenTheAtlasCannotBeMade) {
  recording_canvas canvas;
  canvas.atlas_works = false;
  start_screen_draw_on(canvas, main_page(3));
  EXPECT_TRUE(canvas.copies.empty());
  EXPECT_TRUE(has_round_rect(canvas, 760, 112, 768, 680, 34, kFrameBlue));
  EXPECT_EQ(count_fills(canvas, 0, 828, 1600, 2, kAmber), 1);
  // A failed atlas must not be remembered: once it works, the next text makes exactly one more
  // attempt and is drawn.
  const int tries = canvas.atlas_tries;
  EXPECT_GT(tries, 1) << "tried again at every text";
  canvas.atlas_works = true;
  draw_text(canvas, "Hi", 0, 50, true, 20, kWhite, 0);
  EXPECT_EQ(canvas.atlas_tries, tries + 1);
  EXPECT_EQ(canvas.copies.size(), 2u);
}

TEST(StartScreenSnapshot, ShowCopiesAndHideClears) {
  start_screen_snapshot s = mods_page(3, 2);
  // The caller's shown is 0, yet the screen must report 1, because showing sets the flag itself.
  s.shown = 0;
  s.buttons = 0x4000;
  start_screen_show(&s);
  EXPECT_EQ(start_screen_shown(), 1);
  s.selection = 9;
  EXPECT_EQ(start_screen_current().selection, 2) << "a copy";
  EXPECT_EQ(start_screen_current().buttons, 0x4000);
  EXPECT_STREQ(start_screen_current().mods[2].title, "Charlie");
  // Showing null leaves the earlier snapshot in place.
  start_screen_show(nullptr);
  EXPECT_EQ(start_screen_current().selection, 2);
  // The snapshot outlives the calls, so hiding has to reset it completely, down to the mod titles.
  // It also keeps this test from leaving a shown screen behind.
  start_screen_hide();
  EXPECT_EQ(start_screen_shown(), 0);
  EXPECT_EQ(start_screen_current().mod_count, 0);
  EXPECT_EQ(start_screen_current().mods[2].title, nullptr);
}

}  // namespace

}  // namespace start_screen_test
}  // namespace start_test
